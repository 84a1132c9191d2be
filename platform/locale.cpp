#include "platform/locale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QObject>
#include <QPointer>

namespace platform {
namespace {

FormatSettings settings;
bool loaded = false;

// A single character taken from a locale string, or `fallback` when the string is not one
// character (some locales decorate their symbols with direction marks).
char32_t SingleCharacter(const QString& text, char32_t fallback) {
  const QList<uint> codes = text.toUcs4();
  return codes.size() == 1 ? static_cast<char32_t>(codes.front()) : fallback;
}

// The number rules read a separator between digits, signs and exponents; one of those
// characters as separator would make numbers ambiguous.
bool UsableDecimalSeparator(char32_t c) {
  if ((c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'e' || c == U'E') {
    return false;
  }
  return !QChar::isSpace(c);
}

class LocaleChangeWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange) {
      ReloadFormatSettings();
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

const FormatSettings& CurrentFormatSettings() {
  if (!loaded) {
    ReloadFormatSettings();
  }
  return settings;
}

char32_t DecimalSeparator() {
  return CurrentFormatSettings().decimalSeparator;
}

char32_t SanitisedDecimalSeparator(const QString& decimalPoint) {
  const char32_t separator = SingleCharacter(decimalPoint, U'.');
  return UsableDecimalSeparator(separator) ? separator : U'.';
}

void ReloadFormatSettings() {
  const QLocale locale;
  FormatSettings fresh;
  fresh.decimalSeparator = SanitisedDecimalSeparator(locale.decimalPoint());
  fresh.thousandSeparator = SingleCharacter(locale.groupSeparator(), U',');
  fresh.currencySymbol = locale.currencySymbol();
  settings = fresh;
  loaded = true;
}

void WatchLocaleChanges() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    return;
  }
  static QPointer<LocaleChangeWatcher> watcher;
  if (!watcher.isNull()) {
    return;
  }
  // Parented to the application so it goes with it.
  watcher = new LocaleChangeWatcher(app);
  app->installEventFilter(watcher);
  ReloadFormatSettings();
}

}  // namespace platform
