// The desktop's colours and fonts as the windows use them.
#pragma once

#include <QColor>
#include <QFont>

namespace platform {

// Marking and current-row colour, RGB 192, 220, 192.
QColor clMoneyGreen();
// System colours, taken from the desktop palette where Qt gives one (values documented in
// look.cpp).
QColor clBtnFace();
QColor cl3DLight();
QColor clWindow();
QColor clWindowText();
QColor clWhite();

// Tahoma at the given pixel height (11 px = 8 pt at 96 dpi), or a metric-close fallback.
QFont TahomaFont(int pixelHeight = 11, bool bold = false);

}  // namespace platform
