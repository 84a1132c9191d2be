// The user's number settings, read at start and again on Qt's locale-change event.
#pragma once

#include <QString>

namespace platform {

struct FormatSettings {
  char32_t decimalSeparator = U'.';
  char32_t thousandSeparator = U',';
  QString currencySymbol;
};

// The settings in force now. A decimal separator that the number rules could not tell from
// a number (a digit, '+', '-', 'e', 'E' or a blank) is replaced by '.'.
const FormatSettings& CurrentFormatSettings();
// The decimal separator to use for a locale's decimal point text.
char32_t SanitisedDecimalSeparator(const QString& decimalPoint);
char32_t DecimalSeparator();

// Reads the settings from the current QLocale (LC_ALL / LC_NUMERIC / LANG on Linux). Called
// at start and on QEvent::LocaleChange; tests call it after QLocale::setDefault().
void ReloadFormatSettings();

// Reads the settings now and again whenever Qt reports a locale change (an application-wide
// event filter on QEvent::LocaleChange). Call once after the application object exists.
void WatchLocaleChanges();

}  // namespace platform
