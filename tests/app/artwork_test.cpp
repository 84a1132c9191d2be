/*
 * Checks the program's bitmap artwork. Each picture and button glyph has a design size and
 * drawings at one and two times density, and the 2x drawing matches the 1x one when averaged down.
 * Button glyphs have an opaque background colour at their bottom-left pixel, and every PNG in the
 * artwork folder has its partner and is compiled in. Where the build has a generator, regenerating
 * gives the committed files exactly. Pictures and Glyphs build fresh lists on each call, and every
 * drawing is fetched through Drawing, as the program fetches it.
 */
#include "resources/artwork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/picture.h"

namespace {

struct Named {
  const char* name;
  QIcon picture;
  QSize size;  // logical pixels
};

// The sizes are the 1x logical sizes; each 2x drawing must be exactly double.
std::vector<Named> Pictures() {
  return {
      {"splash", resources::SplashPicture(), {243, 337}},
      {"About photograph", resources::AboutPhotograph(), {250, 188}},
      {"logo", resources::Logo(), {195, 122}},
  };
}

std::vector<Named> Glyphs() {
  return {
      {"sigma", resources::SigmaGlyph(), {16, 16}},
      {"house", resources::HouseGlyph(), {24, 24}},
      {"close", resources::CloseGlyph(), {24, 24}},
      {"add from table", resources::AddFromTableGlyph(), {16, 16}},
      {"delete row", resources::DeleteRowGlyph(), {16, 16}},
      {"insert above", resources::InsertAboveGlyph(), {16, 16}},
      {"insert below", resources::InsertBelowGlyph(), {16, 16}},
      {"move up", resources::MoveUpGlyph(), {16, 16}},
      {"move down", resources::MoveDownGlyph(), {16, 16}},
      {"open", resources::OpenGlyph(), {16, 16}},
      {"save", resources::SaveGlyph(), {16, 16}},
  };
}

// The drawing of `picture` at `scale` (1 or 2), as the program gets it.
QImage Drawing(const QIcon& picture, int scale) {
  // Converting to ARGB32 gives every drawing one pixel format, so pixel and colour comparisons do
  // not depend on how the image was stored.
  return platform::PictureAt(picture, scale).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(Artwork, PicturesHaveTheirDesignSizesAtOneAndTwiceTheDensity) {
  std::vector<Named> all = Pictures();
  for (Named& glyph : Glyphs()) {
    all.push_back(glyph);
  }
  for (const Named& c : all) {
    EXPECT_EQ(platform::PictureSize(c.picture), c.size) << c.name;
    // availableSizes must list exactly the 1x size, then the 2x size, in that order.
    EXPECT_EQ(c.picture.availableSizes(), (QList<QSize>{c.size, 2 * c.size})) << c.name;
    EXPECT_EQ(Drawing(c.picture, 1).size(), c.size) << c.name;
    EXPECT_EQ(Drawing(c.picture, 2).size(), 2 * c.size) << c.name;
  }
  const QIcon icon = resources::WindowIcon();
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));
  for (const int scale : {1, 2}) {
    EXPECT_EQ(Drawing(resources::Logo(), scale).pixelColor(0, 0), QColor(Qt::white))
        << "on white at " << scale << "x";
  }
}

TEST(Artwork, ButtonPicturesHaveAPlainBackgroundAtTheirBottomLeftPixel) {
  for (const Named& c : Glyphs()) {
    for (const int scale : {1, 2}) {
      const QImage image = Drawing(c.picture, scale);
      const int size = c.size.width() * scale;
      ASSERT_EQ(image.size(), QSize(size, size)) << c.name;
      // The bottom-left pixel is taken as the background; for a 16 x 16 glyph at 2x that is pixel
      // (0, 31).
      const QColor background = image.pixelColor(0, size - 1);
      EXPECT_EQ(background.alpha(), 255) << c.name;
      int drawn = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          drawn += image.pixelColor(x, y) == background ? 0 : 1;
        }
      }
      // Enough picture to see, and enough background around it to mask out.
      EXPECT_GT(drawn, size * size / 5) << c.name << " at " << scale << "x";
      // For a 16 x 16 glyph at 1x, the count of non-background pixels must lie strictly between 51
      // and 230 of its 256.
      EXPECT_LT(drawn, size * size * 9 / 10) << c.name << " at " << scale << "x";
    }
  }
}

// Mean difference per channel (0 to 255) between the 1x drawing and the 2x one averaged
// down over 2 x 2 pixels.
double DifferenceFromHalvedTwice(const QImage& single, const QImage& twice) {
  double total = 0;
  for (int y = 0; y < single.height(); ++y) {
    for (int x = 0; x < single.width(); ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          // For example, 2x reds of 100, 100, 200 and 200 average to 150; against a 1x red of 140,
          // they add 10 to the total.
          const QRgb pixel = twice.pixel(2 * x + dx, 2 * y + dy);
          sum[0] += qRed(pixel);
          sum[1] += qGreen(pixel);
          sum[2] += qBlue(pixel);
        }
      }
      const QRgb pixel = single.pixel(x, y);
      total += std::abs(sum[0] / 4.0 - qRed(pixel)) + std::abs(sum[1] / 4.0 - qGreen(pixel)) +
               std::abs(sum[2] / 4.0 - qBlue(pixel));
    }
  }
  // Divides by three channels per 1x pixel, which gives a mean between 0 and 255; the test allows
  // less than 12.
  return total / (3.0 * single.width() * single.height());
}

// The 2x drawing is the same picture in finer pixels: averaged down it comes close to the 1x
// one (a picture drawn at the wrong place or size, or a different picture, does not), yet it
// is no 1x drawing blown up (whose 2 x 2 blocks would all be plain).
TEST(Artwork, TheTwiceDrawingIsTheSamePictureInFinerPixels) {
  std::vector<Named> all = Pictures();
  for (Named& glyph : Glyphs()) {
    all.push_back(glyph);
  }
  for (const Named& c : all) {
    const QImage single = Drawing(c.picture, 1);
    const QImage twice = Drawing(c.picture, 2);
    EXPECT_LT(DifferenceFromHalvedTwice(single, twice), 12.0) << c.name;
    int finer = 0;
    // Walks whole 2 x 2 blocks only; the x + 1 and y + 1 bounds leave out an odd last column or
    // row.
    for (int y = 0; y + 1 < twice.height(); y += 2) {
      for (int x = 0; x + 1 < twice.width(); x += 2) {
        const QRgb p = twice.pixel(x, y);
        // A block counts when any of its four pixels differs from its top-left one.
        finer += p != twice.pixel(x + 1, y) || p != twice.pixel(x, y + 1) ||
                         p != twice.pixel(x + 1, y + 1)
                     ? 1
                     : 0;
      }
    }
    EXPECT_GT(finer, 0) << c.name << ": every 2 x 2 block plain, the 1x drawing blown up";
  }
}

// Every picture in the artwork folder comes with a 2x drawing of exactly twice its size,
// compiled into the program beside it (the window icon has its own pixel sizes instead).
TEST(Artwork, EveryPictureHasATwiceDrawingOfTwiceItsSize) {
  const QDir folder(QStringLiteral(TESSARO_ARTWORK_DIR));
  const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
  int pictures = 0;
  for (const QString& file : files) {
    if (file.startsWith(QLatin1String("icon"))) {
      continue;
    }
    const bool isTwice = file.endsWith(QLatin1String("@2x.png"));
    const QString base = file.left(file.size() - (isTwice ? 7 : 4));
    EXPECT_TRUE(
        folder.exists(base + (isTwice ? QStringLiteral(".png") : QStringLiteral("@2x.png"))))
        << qPrintable(file) << " has no partner";
    // A 2x file is only checked for its partner; the pair is examined once, through its 1x file.
    if (isTwice) {
      continue;
    }
    ++pictures;
    const QImage single(folder.filePath(file));
    const QImage twice(folder.filePath(base + QStringLiteral("@2x.png")));
    EXPECT_EQ(twice.size(), 2 * single.size()) << qPrintable(file);
    for (const QString& name : {file, base + QStringLiteral("@2x.png")}) {
      EXPECT_TRUE(QFile::exists(QStringLiteral(":/tessaro/") + name))
          << qPrintable(name) << " is not compiled in";
    }
  }
  // Counts 1x drawings only, each of which has had its partner checked.
  EXPECT_EQ(pictures, 14);
}

// The generator reproduces the committed artwork pixel for pixel, at 1x and 2x alike.
TEST(Artwork, TheGeneratorReproducesTheCommittedFiles) {
#ifndef TESSARO_GENERATE_ARTWORK
  GTEST_SKIP() << "no generator in this build (it needs Qt SVG)";
#else
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QProcess generator;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the generator run without a display. Removing QT_SCALE_FACTOR
  // keeps an inherited scale from changing the drawn pixel sizes.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
  generator.setProcessEnvironment(environment);
  generator.start(QStringLiteral(TESSARO_GENERATE_ARTWORK), {out.path()});
  ASSERT_TRUE(generator.waitForFinished(60000));
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

  const QDir committed(QStringLiteral(TESSARO_ARTWORK_DIR));
  const QDir generated(out.path());
  // Both lists are sorted by name, so this needs the same files in both folders.
  EXPECT_EQ(generated.entryList(QDir::Files), committed.entryList(QDir::Files));
  for (const QString& file : committed.entryList(QDir::Files)) {
    if (file.endsWith(QLatin1String(".png"))) {
      // PNGs are compared as decoded ARGB32 pixels, so differences in compression or metadata do
      // not count; other files must match byte for byte.
      const QImage want = QImage(committed.filePath(file)).convertToFormat(QImage::Format_ARGB32);
      const QImage got = QImage(generated.filePath(file)).convertToFormat(QImage::Format_ARGB32);
      // Two null images compare equal, so the null check keeps an unreadable file from passing.
      EXPECT_TRUE(!want.isNull() && want == got) << qPrintable(file) << " differs";
    } else {
      QFile want(committed.filePath(file));
      QFile got(generated.filePath(file));
      ASSERT_TRUE(want.open(QIODevice::ReadOnly) && got.open(QIODevice::ReadOnly));
      EXPECT_EQ(want.readAll(), got.readAll()) << qPrintable(file) << " differs";
    }
  }
#endif
}

}  // namespace
