/*
 * Tests platform's locale helpers. SanitisedDecimalSeparator must filter candidate separators, and
 * ReloadFormatSettings must read the decimal separator, thousand separator and currency symbol
 * from the default QLocale. WatchLocaleChanges must reread them only when a LocaleChange event
 * arrives. Tests that change the default locale use LocaleTest: its saved_ copy, taken when the
 * fixture is built, is restored and reloaded in TearDown, so later tests see the original
 * settings.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QWidget>

namespace {

// Restores the default locale the test changed.
class LocaleTest : public testing::Test {
 protected:
  void TearDown() override {
    QLocale::setDefault(saved_);
    platform::ReloadFormatSettings();
  }

 private:
  // A default-constructed QLocale, so it copies whatever the default locale is when the fixture is
  // created.
  QLocale saved_;
};

TEST(SanitisedDecimalSeparator, KeepsOnlyCharactersNumbersCannotContain) {
  struct Case {
    const char* name;
    QString point;
    char32_t separator;
  };
  // A single character that can only serve as a separator keeps its value. A digit, a sign, an
  // exponent letter, a space or a two-character string falls back to '.'.
  const Case cases[] = {
      {"period", ".", U'.'},
      {"comma", ",", U','},
      {"Arabic decimal separator", QString(QChar(0x066b)), U'\u066b'},
      {"digit", "5", U'.'},
      {"plus", "+", U'.'},
      {"minus", "-", U'.'},
      {"small e", "e", U'.'},
      {"capital E", "E", U'.'},
      {"blank", " ", U'.'},
      {"no-break space", QString(QChar(0x00a0)), U'.'},
      {"empty", "", U'.'},
      {"two characters", ",,", U'.'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SanitisedDecimalSeparator(c.point), c.separator) << c.name;
  }
}

TEST_F(LocaleTest, ReadsSeparatorsAndCurrencyFromTheLocale) {
  QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
  platform::ReloadFormatSettings();
  EXPECT_EQ(platform::DecimalSeparator(), U',');
  // For Bulgarian the test expects a no-break space (U+00A0) as the thousand separator, not a
  // plain blank.
  EXPECT_EQ(platform::CurrentFormatSettings().thousandSeparator, U'\u00a0');
  EXPECT_EQ(platform::CurrentFormatSettings().currencySymbol, QLocale().currencySymbol());

  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  platform::ReloadFormatSettings();
  EXPECT_EQ(platform::DecimalSeparator(), U'.');
  EXPECT_EQ(platform::CurrentFormatSettings().thousandSeparator, U',');
  // The currency symbol is compared as a whole string, so a multi-character symbol must come
  // through unchanged.
  EXPECT_EQ(platform::CurrentFormatSettings().currencySymbol, QString("$"));
}

TEST_F(LocaleTest, RereadsOnTheLocaleChangeEvent) {
  platform::WatchLocaleChanges();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  platform::ReloadFormatSettings();
  ASSERT_EQ(platform::DecimalSeparator(), U'.');

  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // setDefault alone does not touch the cached settings; ReloadFormatSettings has not run since,
  // so the earlier '.' must remain.
  EXPECT_EQ(platform::DecimalSeparator(), U'.') << "kept until the change is announced";
  QWidget window;
  QEvent change(QEvent::LocaleChange);
  // The event goes to an ordinary widget, and the watcher must still notice it and reload German's
  // ','.
  QCoreApplication::sendEvent(&window, &change);
  EXPECT_EQ(platform::DecimalSeparator(), U',');
}

}  // namespace
