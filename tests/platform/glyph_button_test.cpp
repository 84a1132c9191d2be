/*
 * Checks platform::GlyphButton against real widget grabs. The glyph's background colour, the one
 * at its bottom-left pixel, must become transparent. A long caption must be able to wrap onto two
 * lines inside the button, and a button without a caption must centre its glyph. Every test uses
 * the same 16 x 16 glyph from SquareGlyph and compares exact pixel colours, so one blended pixel
 * changes a count.
 */
#include "platform/glyph_button.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/look.h"

namespace {

// SquareGlyph fills with exactly this colour and the first test counts exact matches of it, so one
// leftover background pixel in a grab makes that count non-zero.
const QColor Background(255, 0, 255);

// A 16 x 16 glyph on a magenta background with a black square in its middle.
QPixmap SquareGlyph() {
  QPixmap glyph(16, 16);
  glyph.fill(Background);
  QPainter painter(&glyph);
  // The square covers pixels 4 to 11 on both axes: 8 x 8 = 64 black pixels, the count the first
  // test expects and the 4-pixel offset the centring test subtracts.
  painter.fillRect(4, 4, 8, 8, Qt::black);
  return glyph;
}

int CountPixels(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Uses exact QColor equality, so an anti-aliased or blended pixel close to the colour does
      // not count.
      count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
  }
  return count;
}

// Rows holding caption ink: pixels much darker than the button face.
std::pair<int, int> InkRows(const QImage& image, int fromX) {
  int first = -1;
  int last = -1;
  // Ignores a 3-pixel margin on every side, and the first dark pixel found in a row ends that
  // row's scan.
  for (int y = 3; y < image.height() - 3; ++y) {
    for (int x = fromX; x < image.width() - 3; ++x) {
      // Ink is any pixel with qGray below 80 of 255. The black glyph square passes too, so with
      // fromX 0 the glyph's rows fall inside the range.
      if (qGray(image.pixel(x, y)) < 80) {
        // first keeps the topmost ink row and last is overwritten by each later one, so the pair
        // spans the top to the bottom ink row. It stays {-1, -1} when nothing is dark.
        first = first < 0 ? y : first;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

TEST(GlyphButton, BottomLeftColourOfTheGlyphIsTransparent) {
  const QPixmap glyph = platform::GlyphButton::WithTransparentBackground(SquareGlyph());
  const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
  // (0,15) is the bottom-left corner and (15,0) the top-right, both background. (8,8) lies inside
  // the black square and must stay opaque.
  EXPECT_EQ(qAlpha(image.pixel(0, 15)), 0);
  EXPECT_EQ(qAlpha(image.pixel(15, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255);

  platform::GlyphButton button("Калкулатор", SquareGlyph());
  button.setFont(platform::TahomaFont());
  button.resize(105, 44);
  const QImage drawn = button.grab().toImage();
  // The button receives the raw glyph, so it must apply the same transparency itself; no magenta
  // pixel may reach the grab.
  EXPECT_EQ(CountPixels(drawn, Background), 0) << "no trace of the glyph's background";
  EXPECT_EQ(CountPixels(drawn, Qt::black), 64) << "the glyph itself is drawn whole";
}

TEST(GlyphButton, LongCaptionWrapsWithinTheButtonWhenAsked) {
  const QString caption = "Изчисли (ръчно въвеждане диаметър, дължина в см)";
  platform::GlyphButton button(caption, SquareGlyph());
  button.setFont(platform::TahomaFont());
  button.resize(198, 38);
  const int lineHeight = button.fontMetrics().height();

  // Captions start right of the glyph; ink rows are searched from there on.
  const auto [singleFirst, singleLast] = InkRows(button.grab().toImage(), 0);
  // One line spans about lineHeight rows. The extra half of the 16-pixel glyph height allows for
  // the glyph, whose black square also counts as ink because the scan starts at x 0.
  EXPECT_LT(singleLast - singleFirst, lineHeight + 16 / 2) << "one line (beside the glyph)";

  button.setWordWrap(true);
  const QImage wrapped = button.grab().toImage();
  const auto [first, last] = InkRows(wrapped, 0);
  // Once wrapped, the ink must span more than one line height, and its lowest row must stay above
  // the button's bottom 2 pixels.
  EXPECT_GT(last - first, lineHeight) << "two lines";
  EXPECT_LT(last, 38 - 2) << "and both within the button";
}

TEST(GlyphButton, CaptionlessButtonCentresItsGlyph) {
  platform::GlyphButton button(QString(), SquareGlyph());
  button.resize(48, 44);
  const QImage image = button.grab().toImage();
  // Both start past the image, so every black pixel can only lower them. Their minimum is the
  // square's top-left corner.
  int left = image.width();
  int top = image.height();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == Qt::black) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  // The 8-pixel square sits 4 pixels into the 16-pixel glyph.
  EXPECT_NEAR(left - 4, (48 - 16) / 2, 2);
  // Example: a 16-pixel glyph centred in 48 x 44 starts at (16, 14), so the square's corner should
  // be near (20, 18), within 2 pixels.
  EXPECT_NEAR(top - 4, (44 - 16) / 2, 2);
}

}  // namespace
