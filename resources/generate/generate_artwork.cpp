// Draws the program's artwork: the splash picture, the About window's photograph and logo,
// the window icon and the button pictures. Run once after changing a drawing:
//
//   generate_artwork resources/artwork
//
// and commit the PNG files it writes; the build only embeds them. Every picture is drawn
// here from geometry alone (no fonts except for the product name), with a fixed random seed,
// so a run reproduces the files.
//
// Each picture is drawn twice from the same geometry: at its size ("name.png") and at twice
// its size for screens of 150 % and more ("name@2x.png"), so no screen shows a picture blown
// up from fewer pixels. The window icon comes in pixel sizes instead (icon32.png is the 2x
// drawing of icon16.png, icon64.png of icon32.png).
//
// A button picture has a plain background colour at its bottom-left pixel: the buttons draw
// that colour transparent. Anti-aliased edges blend into a light grey close to a button's
// face, so they show no fringe once the background is masked out.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>

#include "resources/generate/svg_writer.h"

namespace {

const QColor GlyphBackground(240, 240, 240);
const QColor LogoNavy(28, 58, 104);
const QColor LogoRust(176, 64, 38);

// A small deterministic generator: the same noise on every run and every machine.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  // Uniform in [-1, 1].
  double next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  std::uint32_t state_;
};

QImage NewImage(int width, int height, const QColor& fill, int scale = 1) {
  QImage image(width * scale, height * scale, QImage::Format_ARGB32);
  image.fill(fill);
  return image;
}

// A painter on `image` that takes the picture's own coordinates at any scale.
void ScalePainter(QPainter& painter, int scale) {
  painter.scale(scale, scale);
}

// Concrete-grey ground with a grain, lit from the top left.
void PaintGround(QImage& image, std::uint32_t seed) {
  Noise noise(seed);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const double light = 1.0 - 0.25 * (x + y) / double(image.width() + image.height());
      const int grain = static_cast<int>(noise.next() * 14);
      const int base = static_cast<int>(176 * light) + grain;
      image.setPixelColor(
          x, y, QColor(qBound(0, base, 255), qBound(0, base - 3, 255), qBound(0, base - 10, 255)));
    }
  }
}

// One ribbed reinforcing bar from `from` to `to`, `radius` thick, in the colour `steel`:
// a round body shaded across its width, slanted transverse ribs, a longitudinal rib and a
// soft shadow on the ground.
void DrawBar(QPainter& painter, QPointF from, QPointF to, double radius, const QColor& steel) {
  const QLineF axis(from, to);
  const double length = axis.length();
  const QTransform picture = painter.transform();  // the caller's, a 2x scale for instance
  painter.save();
  painter.translate(from);
  painter.rotate(-axis.angle());

  // Shadow, offset down and right in the picture, not along the bar.
  painter.save();
  painter.setPen(Qt::NoPen);
  const QTransform alongBar = painter.transform() * picture.inverted();
  for (int i = 3; i >= 1; --i) {
    painter.setTransform(alongBar * QTransform::fromTranslate(radius * 0.5 + i, radius * 0.7 + i) *
                         picture);
    painter.setBrush(QColor(30, 25, 20, 28));
    painter.drawRoundedRect(QRectF(0, -radius - i * 0.5, length, 2 * radius + i), radius, radius);
  }
  painter.restore();

  QLinearGradient body(0, -radius, 0, radius);
  body.setColorAt(0.0, steel.darker(190));
  body.setColorAt(0.22, steel.lighter(165));
  body.setColorAt(0.45, steel);
  body.setColorAt(0.8, steel.darker(150));
  body.setColorAt(1.0, steel.darker(240));
  const QRectF bodyRect(0, -radius, length, 2 * radius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(body);
  painter.drawRect(bodyRect);

  // Ribs, slanted at about 60 degrees to the axis; each a raised crescent with its lit edge
  // towards the light and a shadow behind it.
  painter.setClipRect(bodyRect, Qt::IntersectClip);
  const double pitch = radius * 1.25;
  for (double x = -radius; x < length + radius; x += pitch) {
    QPainterPath rib;
    rib.moveTo(x, -radius);
    rib.quadTo(x + radius * 0.45, 0, x + radius * 0.55, radius);
    rib.lineTo(x + radius * 0.55 + radius * 0.32, radius);
    rib.quadTo(x + radius * 0.45 + radius * 0.32, 0, x + radius * 0.32, -radius);
    rib.closeSubpath();
    painter.setBrush(QColor(20, 15, 10, 90));
    painter.drawPath(rib.translated(radius * 0.18, 0));
    QLinearGradient ribShade(0, -radius, 0, radius);
    ribShade.setColorAt(0.0, steel.darker(150));
    ribShade.setColorAt(0.25, steel.lighter(190));
    ribShade.setColorAt(0.6, steel.lighter(110));
    ribShade.setColorAt(1.0, steel.darker(200));
    painter.setBrush(ribShade);
    painter.drawPath(rib);
  }
  // The longitudinal rib.
  painter.setPen(QPen(steel.lighter(150), std::max(0.6, radius * 0.14)));
  painter.drawLine(QPointF(0, -radius * 0.38), QPointF(length, -radius * 0.38));
  painter.setPen(QPen(steel.darker(160), std::max(0.5, radius * 0.08)));
  painter.drawLine(QPointF(0, -radius * 0.25), QPointF(length, -radius * 0.25));
  painter.restore();
}

const QColor Steel(112, 104, 98);
const QColor RustySteel(128, 92, 70);
const QColor DarkSteel(88, 86, 88);

// Bars lying across each other on a concrete floor, seen from above.
QImage BarsAcross(int width, int height, int scale) {
  QImage image = NewImage(width, height, Qt::white, scale);
  PaintGround(image, 0x7e55a0u);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  // Lower layer: bars running from the lower left to the upper right.
  const double spread = width / 4.2;
  const QColor colours[] = {Steel, RustySteel, DarkSteel, RustySteel, Steel, DarkSteel};
  for (int i = 0; i < 6; ++i) {
    const double x = -width * 0.6 + i * spread;
    DrawBar(painter, QPointF(x, height + 10), QPointF(x + width * 0.95, -10), 6.5 + (i % 3),
            colours[i]);
  }
  // Upper layer: two bars across them, tied at the crossings.
  for (int j = 0; j < 2; ++j) {
    const double y = height * (0.35 + 0.38 * j);
    DrawBar(painter, QPointF(-10, y - 12), QPointF(width + 10, y + 16), 7.5, colours[j + 2]);
  }
  painter.end();
  return image;
}

// Bars laid side by side, running up the picture.
QImage BarsSideBySide(int width, int height, int scale) {
  QImage image = NewImage(width, height, Qt::white, scale);
  PaintGround(image, 0x1d2c3bu);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colours[] = {RustySteel, Steel,     DarkSteel, RustySteel, Steel,
                            RustySteel, DarkSteel, Steel,     RustySteel};
  double x = -6;
  for (int i = 0; i < 9; ++i) {
    const double radius = 11 + (i * 7 % 5);
    const double lean = (i % 3 - 1) * 4.0;
    DrawBar(painter, QPointF(x + radius - lean, height + 12), QPointF(x + radius + lean, -12),
            radius, colours[i]);
    x += 2 * radius + 3;
  }
  painter.end();
  return image;
}

// The logo, in a 195 x 122 box: a column section (four bars held by a stirrup) beside the
// name, with a rule and a line of small print under them.
void DrawLogo(QPainter& painter, const QRectF& box) {
  painter.save();
  painter.translate(box.topLeft());
  painter.scale(box.width() / 195.0, box.height() / 122.0);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  // Concrete section, stirrup and bars.
  const QRectF section(10, 12, 72, 72);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(214, 214, 210));
  painter.drawRect(section);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(LogoNavy, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawRoundedRect(section.adjusted(8, 8, -8, -8), 9, 9);
  painter.setPen(Qt::NoPen);
  for (const QPointF centre :
       {QPointF(28, 30), QPointF(64, 30), QPointF(28, 66), QPointF(64, 66)}) {
    QRadialGradient bar(centre - QPointF(2, 2), 8);
    bar.setColorAt(0, LogoRust.lighter(150));
    bar.setColorAt(1, LogoRust.darker(130));
    painter.setBrush(bar);
    painter.drawEllipse(centre, 7, 7);
  }

  QFont name(QStringLiteral("DejaVu Sans"));
  name.setPixelSize(22);
  name.setBold(true);
  name.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  painter.setFont(name);
  painter.setPen(LogoNavy);
  painter.drawText(QRectF(88, 22, 107, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Tessaro"));
  QFont lite(QStringLiteral("DejaVu Sans"));
  lite.setPixelSize(15);
  lite.setItalic(true);
  painter.setFont(lite);
  painter.setPen(LogoRust);
  painter.drawText(QRectF(90, 52, 100, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("lite"));

  painter.setPen(QPen(LogoNavy, 2));
  painter.drawLine(QPointF(10, 96), QPointF(185, 96));
  // Small print: bar sections, drawn rather than written.
  painter.setPen(Qt::NoPen);
  painter.setBrush(LogoRust);
  for (int i = 0; i < 12; ++i) {
    const double r = 1.6 + i * 0.22;
    painter.drawEllipse(QPointF(16 + i * 15, 108), r, r);
  }
  painter.restore();
}

QImage AboutPhotograph(int scale) {
  return BarsSideBySide(250, 188, scale);
}

QImage Logo(int scale) {
  QImage image = NewImage(195, 122, Qt::white, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  DrawLogo(painter, QRectF(0, 0, 195, 122));
  return image;
}

QImage Splash(int scale) {
  QImage image = NewImage(243, 337, Qt::white, scale);
  QPainter painter(&image);
  painter.drawImage(0, 0, BarsAcross(243, 214, scale));
  ScalePainter(painter, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont name(QStringLiteral("DejaVu Sans"));
  name.setPixelSize(20);
  name.setBold(true);
  painter.setFont(name);
  painter.setPen(LogoNavy);
  painter.drawText(QRectF(10, 218, 140, 28), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Tessaro"));
  QFont version(QStringLiteral("DejaVu Sans"));
  version.setPixelSize(13);
  painter.setFont(version);
  painter.setPen(LogoRust);
  painter.drawText(QRectF(120, 218, 113, 28), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("v.6.0 lite"));
  DrawLogo(painter, QRectF(52, 250, 139, 87));
  return image;
}

// A square tile of steel grey with bars running across it, `size` pixels wide. Bars keep
// their 32-pixel proportions at larger sizes and a legible minimum at small ones.
void PaintWindowIcon(QPainter& painter, int size) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = size / 32.0;
  const QRectF tile(1 * s, 1 * s, 30 * s, 30 * s);
  QLinearGradient ground(tile.topLeft(), tile.bottomRight());
  ground.setColorAt(0, QColor(196, 194, 186));
  ground.setColorAt(1, QColor(140, 138, 132));
  painter.setPen(QPen(QColor(56, 58, 66), std::max(1.0, s)));
  painter.setBrush(ground);
  painter.drawRoundedRect(tile, 4 * s, 4 * s);
  QPainterPath clip;
  clip.addRoundedRect(tile.adjusted(s, s, -s, -s), 3 * s, 3 * s);
  painter.setClipPath(clip);
  const QColor colours[] = {RustySteel, Steel, RustySteel};
  for (int i = 0; i < 3; ++i) {
    const double offset = (i - 1) * 11 * s;
    DrawBar(painter, QPointF(-4 * s + offset, 36 * s), QPointF(36 * s + offset, -4 * s),
            std::max(3.6 * s, 2.1), colours[i]);
  }
}

// The window icon as a scalable picture for the desktop's icon theme, drawn at 256 pixels.
bool SaveIconSvg(const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (!artwork::WriteClippedSvg(path, QSize(256, 256),
                                [](QPainter& painter) { PaintWindowIcon(painter, 256); })) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s scalable\n", qPrintable(path));
  return true;
}

QImage WindowIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  PaintWindowIcon(painter, size);
  return image;
}

QImage GlyphImage(int size, int scale) {
  return NewImage(size, size, GlyphBackground, scale);
}

// A dark Greek capital sigma.
QImage SigmaGlyph(int scale) {
  QImage image = GlyphImage(16, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath sigma;
  sigma.moveTo(2.5, 1.5);
  sigma.lineTo(13.5, 1.5);
  sigma.lineTo(13.5, 4.5);
  sigma.lineTo(12, 4.5);
  sigma.lineTo(11.5, 3.5);
  sigma.lineTo(6, 3.5);
  sigma.lineTo(9.8, 7.8);
  sigma.lineTo(6, 12.3);
  sigma.lineTo(11.8, 12.3);
  sigma.lineTo(12.3, 11.2);
  sigma.lineTo(13.8, 11.2);
  sigma.lineTo(13.5, 14.5);
  sigma.lineTo(2.5, 14.5);
  sigma.lineTo(2.5, 13.6);
  sigma.lineTo(7.2, 7.9);
  sigma.lineTo(2.5, 2.4);
  sigma.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(16, 20, 48));
  painter.drawPath(sigma);
  return image;
}

// A house with a red roof.
QImage HouseGlyph(int scale) {
  QImage image = GlyphImage(24, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  // Chimney, then walls, then the roof over both.
  painter.setPen(QPen(QColor(70, 60, 56), 1));
  painter.setBrush(QColor(150, 140, 132));
  painter.drawRect(QRectF(15.5, 3.5, 3, 6));
  painter.setBrush(QColor(250, 240, 212));
  painter.setPen(QPen(QColor(120, 96, 70), 1));
  painter.drawRect(QRectF(5.5, 11.5, 13, 10));
  painter.setBrush(QColor(132, 84, 48));
  painter.drawRect(QRectF(8.5, 15.5, 4, 6));
  painter.setBrush(QColor(150, 200, 240));
  painter.drawRect(QRectF(14.5, 14.5, 3, 3));
  QPainterPath roof;
  roof.moveTo(1.5, 12.5);
  roof.lineTo(12, 2.5);
  roof.lineTo(22.5, 12.5);
  roof.lineTo(20.5, 12.5);
  roof.lineTo(12, 4.8);
  roof.lineTo(3.5, 12.5);
  roof.closeSubpath();
  QLinearGradient tiles(0, 2, 0, 13);
  tiles.setColorAt(0, QColor(236, 64, 48));
  tiles.setColorAt(1, QColor(176, 24, 20));
  painter.setBrush(tiles);
  painter.setPen(QPen(QColor(128, 16, 12), 1));
  QPainterPath solidRoof;
  solidRoof.moveTo(1.5, 12.5);
  solidRoof.lineTo(12, 2.5);
  solidRoof.lineTo(22.5, 12.5);
  solidRoof.closeSubpath();
  painter.drawPath(solidRoof);
  return image;
}

// A red round push button with a white cross.
QImage CloseGlyph(int scale) {
  QImage image = GlyphImage(24, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  QRadialGradient face(QPointF(9, 8), 13);
  face.setColorAt(0, QColor(255, 128, 112));
  face.setColorAt(0.55, QColor(214, 28, 24));
  face.setColorAt(1, QColor(150, 8, 8));
  painter.setPen(QPen(QColor(120, 0, 0), 1));
  painter.setBrush(face);
  painter.drawEllipse(QPointF(12, 12), 10.5, 10.5);
  painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(8, 8), QPointF(16, 16));
  painter.drawLine(QPointF(16, 8), QPointF(8, 16));
  return image;
}

// --- 16 x 16 pictures of the specification sheet's buttons -------------------------------

const QColor RowLine(96, 104, 120);
const QColor NewRow(120, 200, 110);
const QColor Arrow(40, 96, 200);

// One row of a small table: a white strip with a grey outline.
void DrawRow(QPainter& painter, double top, const QColor& fill = Qt::white) {
  painter.setPen(QPen(RowLine, 1));
  painter.setBrush(fill);
  painter.drawRect(QRectF(1.5, top + 0.5, 13, 3));
  painter.drawLine(QPointF(6.5, top + 0.5), QPointF(6.5, top + 3.5));
}

QImage InsertRowGlyph(bool above, int scale) {
  QImage image = GlyphImage(16, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  const double first = above ? 8 : 1;
  DrawRow(painter, first);
  DrawRow(painter, first + 3);
  DrawRow(painter, above ? 1 : 10, NewRow);
  // A plus on the new row, of whole pixels (filled, not stroked, so it doubles exactly at 2x).
  const QColor plus(20, 110, 20);
  const double middle = above ? 3 : 12;
  painter.fillRect(QRectF(10, middle, 5, 1), plus);
  painter.fillRect(QRectF(12, middle - 2, 1, 5), plus);
  return image;
}

QImage DeleteRowGlyph(int scale) {
  QImage image = GlyphImage(16, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  DrawRow(painter, 2);
  DrawRow(painter, 5, QColor(255, 220, 210));
  DrawRow(painter, 8);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(210, 24, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(5, 4), QPointF(12, 13));
  painter.drawLine(QPointF(12, 4), QPointF(5, 13));
  return image;
}

QImage MoveRowGlyph(bool up, int scale) {
  QImage image = GlyphImage(16, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow;
  arrow.moveTo(8, 1.5);
  arrow.lineTo(14, 8);
  arrow.lineTo(10.5, 8);
  arrow.lineTo(10.5, 14.5);
  arrow.lineTo(5.5, 14.5);
  arrow.lineTo(5.5, 8);
  arrow.lineTo(2, 8);
  arrow.closeSubpath();
  if (!up) {
    arrow = QTransform(1, 0, 0, -1, 0, 16).map(arrow);
  }
  QLinearGradient fill(0, 0, 16, 0);
  fill.setColorAt(0, Arrow.lighter(150));
  fill.setColorAt(1, Arrow.darker(130));
  painter.setPen(QPen(Arrow.darker(170), 1));
  painter.setBrush(fill);
  painter.drawPath(arrow);
  return image;
}

QImage AddFromTableGlyph(int scale) {
  QImage image = GlyphImage(16, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  painter.setPen(QPen(RowLine, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(1.5, 1.5, 10, 9));
  painter.drawLine(QPointF(1.5, 4.5), QPointF(11.5, 4.5));
  painter.drawLine(QPointF(1.5, 7.5), QPointF(11.5, 7.5));
  painter.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 10.5));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(20, 130, 30), 2.4, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(11, 8.5), QPointF(11, 14.5));
  painter.drawLine(QPointF(8, 11.5), QPointF(14, 11.5));
  return image;
}

QImage OpenGlyph(int scale) {
  QImage image = GlyphImage(16, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor folder(232, 184, 56);
  painter.setPen(QPen(folder.darker(170), 1));
  painter.setBrush(folder.darker(115));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(5.5, 3.5);
  back.lineTo(7, 5);
  back.lineTo(12.5, 5);
  back.lineTo(12.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  painter.drawPath(back);
  QPainterPath front;
  front.moveTo(1.5, 13.5);
  front.lineTo(4, 7.5);
  front.lineTo(14.5, 7.5);
  front.lineTo(12.5, 13.5);
  front.closeSubpath();
  painter.setBrush(folder.lighter(115));
  painter.drawPath(front);
  return image;
}

QImage SaveGlyph(int scale) {
  QImage image = GlyphImage(16, scale);
  QPainter painter(&image);
  ScalePainter(painter, scale);
  const QColor disk(52, 84, 160);
  painter.setPen(QPen(disk.darker(160), 1));
  painter.setBrush(disk);
  painter.drawRect(QRectF(1.5, 1.5, 13, 13));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(4, 2, 8, 5));
  painter.setBrush(QColor(200, 204, 212));
  painter.drawRect(QRectF(4, 10, 8, 4.5));
  painter.setBrush(disk.darker(140));
  painter.drawRect(QRectF(9, 10.5, 2, 3));
  return image;
}

bool Save(const QImage& image, const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_artwork <output folder>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.exists()) {
    std::fprintf(stderr, "no folder %s\n", argv[1]);
    return 2;
  }
  bool ok = true;
  // Each picture at 1x and 2x.
  const auto both = [&](const char* name, const std::function<QImage(int scale)>& draw) {
    const QImage single = draw(1);
    const QImage twice = draw(2);
    if (twice.size() != 2 * single.size()) {
      std::fprintf(stderr, "%s: the 2x drawing is not twice the size\n", name);
      ok = false;
    }
    ok &= Save(single, dir, (QByteArray(name) + ".png").constData());
    ok &= Save(twice, dir, (QByteArray(name) + "@2x.png").constData());
  };
  both("splash", Splash);
  both("about_bars", AboutPhotograph);
  both("logo", Logo);
  ok &= Save(WindowIcon(32), dir, "icon32.png");
  // The desktop's icon theme takes 16 and 32 too, and these; 64 is also the 2x of 32.
  for (const int size : {22, 24, 48, 64, 128, 256}) {
    const QByteArray name = "icon" + QByteArray::number(size) + ".png";
    ok &= Save(WindowIcon(size), dir, name.constData());
  }
  ok &= SaveIconSvg(dir, "icon.svg");
  ok &= Save(WindowIcon(16), dir, "icon16.png");
  both("sigma", SigmaGlyph);
  both("house", HouseGlyph);
  both("close", CloseGlyph);
  both("add_from_table", AddFromTableGlyph);
  both("delete_row", DeleteRowGlyph);
  both("insert_above", [](int scale) { return InsertRowGlyph(true, scale); });
  both("insert_below", [](int scale) { return InsertRowGlyph(false, scale); });
  both("move_up", [](int scale) { return MoveRowGlyph(true, scale); });
  both("move_down", [](int scale) { return MoveRowGlyph(false, scale); });
  both("open", OpenGlyph);
  both("save", SaveGlyph);
  return ok ? 0 : 1;
}
