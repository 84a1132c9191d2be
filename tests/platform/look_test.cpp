/*
 * Checks the fixed colours, the system colours and the Tahoma font from platform/look.h. System
 * colours must be light backgrounds with dark text whatever their source. On the offscreen
 * platform, which has no desktop theme, they must equal exact fallback values. The font must cover
 * Cyrillic at an 11-pixel default size, and the Wine-Tahoma check is skipped where that font file
 * is absent.
 */
#include "platform/look.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

namespace {

TEST(Look, FixedColours) {
  EXPECT_EQ(platform::clMoneyGreen(), QColor(192, 220, 192));
  EXPECT_EQ(platform::clWhite(), QColor(255, 255, 255));
}

TEST(Look, SystemColoursAreLightBackgroundsWithDarkText) {
  // Whether they come from a desktop palette or the fallbacks, the table needs these.
  for (const QColor& background :
       {platform::clBtnFace(), platform::cl3DLight(), platform::clWindow()}) {
    EXPECT_TRUE(background.isValid());
    // Lightness runs from 0 to 255. The thresholds of 160 for backgrounds and 96 for text are this
    // test's own bounds.
    EXPECT_GE(background.lightness(), 160) << background.name().toStdString();
  }
  EXPECT_LE(platform::clWindowText().lightness(), 96);
}

TEST(Look, WithoutADesktopPaletteTheWindowsDefaultsApply) {
  // The offscreen platform has no desktop theme.
  if (QGuiApplication::platformName() != "offscreen") {
    GTEST_SKIP() << "needs the offscreen platform";
  }
  EXPECT_EQ(platform::clBtnFace(), QColor(240, 240, 240));
  EXPECT_EQ(platform::cl3DLight(), QColor(227, 227, 227));
  EXPECT_EQ(platform::clWindow(), QColor(255, 255, 255));
  EXPECT_EQ(platform::clWindowText(), QColor(0, 0, 0));
}

TEST(Look, TahomaIsElevenPixelsHighAndCoversCyrillic) {
  const QFont font = platform::TahomaFont();
  // pixelSize returns 11 only if the size was set in pixels; a size set in points would give -1.
  EXPECT_EQ(font.pixelSize(), 11);
  const QFontMetrics metrics(font);
  for (const QChar c : QString("ЖщЪюяЁ")) {
    // Casting to int puts the failing character's code point into the message.
    EXPECT_TRUE(metrics.inFont(c)) << int(c.unicode());
  }
  // QFontInfo reports the font actually matched, so bold must survive font matching, not merely be
  // set on the QFont.
  EXPECT_TRUE(QFontInfo(platform::TahomaFont(13, true)).bold());
  EXPECT_EQ(platform::TahomaFont(13).pixelSize(), 13);
}

TEST(Look, UsesWinesTahomaWhereNoTahomaIsInstalled) {
  if (!QFileInfo::exists("/usr/share/wine/fonts/tahoma.ttf")) {
    GTEST_SKIP() << "fonts-wine is not installed";
  }
  EXPECT_EQ(QFontInfo(platform::TahomaFont()).family(), QString("Tahoma"));
}

}  // namespace
