#include "platform/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPair>
#include <QPalette>
#include <QStringList>
#include <QStyle>

namespace platform {
namespace {

// The system colours follow the desktop's palette when the desktop gives one, else the
// Windows defaults the program was designed with:
//
//   colour        palette role          fallback
//   clBtnFace     QPalette::Button      240, 240, 240
//   cl3DLight     QPalette::Midlight    227, 227, 227
//   clWindow      QPalette::Base        255, 255, 255
//   clWindowText  QPalette::WindowText    0,   0,   0
//
// "Gives one" means the application palette differs from the style's own standard palette:
// without a platform theme Qt falls back to the style's colours, which are nobody's desktop.
// The palette is used only as a whole and only when it is a light one: the area table marks
// cells in a fixed light green with dark text, which a dark palette would make unreadable,
// and a mix of palette and fallback colours would band the table unevenly.
struct SystemColours {
  QColor btnFace{240, 240, 240};
  QColor light3D{227, 227, 227};
  QColor window{255, 255, 255};
  QColor windowText{0, 0, 0};
};

bool IsLightPalette(const QPalette& palette) {
  const QColor button = palette.color(QPalette::Active, QPalette::Button);
  const QColor midlight = palette.color(QPalette::Active, QPalette::Midlight);
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
  if (!button.isValid() || !midlight.isValid() || !base.isValid() || !text.isValid()) {
    return false;
  }
  return button.lightness() >= 160 && midlight.lightness() >= 160 && base.lightness() >= 160 &&
         text.lightness() <= 96;
}

SystemColours ReadSystemColours() {
  SystemColours colours;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return colours;
  }
  const QPalette palette = QApplication::palette();
  const QStyle* style = QApplication::style();
  const bool desktopPalette = style == nullptr || palette != style->standardPalette();
  if (!desktopPalette || !IsLightPalette(palette)) {
    return colours;
  }
  colours.btnFace = palette.color(QPalette::Active, QPalette::Button);
  colours.light3D = palette.color(QPalette::Active, QPalette::Midlight);
  colours.window = palette.color(QPalette::Active, QPalette::Base);
  colours.windowText = palette.color(QPalette::Active, QPalette::WindowText);
  return colours;
}

const SystemColours& Colours() {
  static const SystemColours colours = ReadSystemColours();
  return colours;
}

// Tahoma where the desktop has it; otherwise Wine's metric-compatible Tahoma (Debian package
// fonts-wine), which has the same advance widths, so captions fit their controls as designed.
QString TahomaFamily() {
  static const QString family = [] {
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::hasFamily(tahoma)) {
      return tahoma;
    }
    QString loaded;
    for (const char* file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
      const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
      if (id >= 0 && loaded.isEmpty()) {
        loaded = QFontDatabase::applicationFontFamilies(id).value(0);
      }
    }
    return loaded;
  }();
  return family;
}

// The ink of a sample text drawn black on white.
qint64 Ink(const QFont& font) {
  const int height = QFontMetrics(font).height();
  QImage image(height * 8, height, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HIlmnbp"));
  painter.end();
  qint64 ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      ink += 255 - line[x];
    }
  }
  return ink;
}

// Whether the family's bold face draws clearly more ink than its regular one at this size.
bool BoldLooksBold(const QString& family, int pixelHeight) {
  static QHash<QPair<QString, int>, bool> known;
  const QPair<QString, int> key(family, pixelHeight);
  if (const auto found = known.constFind(key); found != known.cend()) {
    return *found;
  }
  QFont regular(family);
  regular.setPixelSize(pixelHeight);
  QFont bold = regular;
  bold.setBold(true);
  // Real bold faces draw about 1.5 times the ink of the regular one.
  const bool looksBold = Ink(bold) * 4 >= Ink(regular) * 5;
  known.insert(key, looksBold);
  return looksBold;
}

}  // namespace

QColor clMoneyGreen() {
  return QColor(192, 220, 192);
}
QColor clBtnFace() {
  return Colours().btnFace;
}
QColor cl3DLight() {
  return Colours().light3D;
}
QColor clWindow() {
  return Colours().window;
}
QColor clWindowText() {
  return Colours().windowText;
}
QColor clWhite() {
  return QColor(255, 255, 255);
}

QFont TahomaFont(int pixelHeight, bool bold) {
  QStringList families;
  const QString tahoma = TahomaFamily();
  // Wine's Tahoma Bold has Tahoma Bold's advance widths but regular-weight outlines: its bold
  // text looks regular. DejaVu Sans Condensed Bold is within a few per cent of Tahoma Bold's
  // widths and covers Cyrillic.
  const bool tahomaFirst = !tahoma.isEmpty() && (!bold || BoldLooksBold(tahoma, pixelHeight));
  if (tahomaFirst) {
    families << tahoma;
  }
  // Close in width and height to Tahoma, and all cover Cyrillic.
  families << QStringLiteral("DejaVu Sans Condensed") << QStringLiteral("DejaVu Sans")
           << QStringLiteral("Liberation Sans");
  if (!tahoma.isEmpty() && !tahomaFirst) {
    families << tahoma;
  }
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

}  // namespace platform
