#include "resources/artwork.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(Artwork, PicturesHaveTheirDesignSizes) {
  struct Case {
    const char* name;
    QPixmap picture;
    QSize size;
  };
  const Case cases[] = {
      {"splash", resources::SplashPicture(), {243, 337}},
      {"About photograph", resources::AboutPhotograph(), {250, 188}},
      {"logo", resources::Logo(), {195, 122}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.picture.size(), c.size) << c.name;
  }
  const QIcon icon = resources::WindowIcon();
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{32, 32}, {16, 16}}));
  EXPECT_EQ(resources::Logo().toImage().pixelColor(0, 0), QColor(Qt::white)) << "on white";
}

TEST(Artwork, ButtonPicturesHaveAPlainBackgroundAtTheirBottomLeftPixel) {
  struct Case {
    const char* name;
    QPixmap glyph;
    int size;
  };
  const Case cases[] = {
      {"sigma", resources::SigmaGlyph(), 16},
      {"house", resources::HouseGlyph(), 24},
      {"close", resources::CloseGlyph(), 24},
      {"add from table", resources::AddFromTableGlyph(), 16},
      {"delete row", resources::DeleteRowGlyph(), 16},
      {"insert above", resources::InsertAboveGlyph(), 16},
      {"insert below", resources::InsertBelowGlyph(), 16},
      {"move up", resources::MoveUpGlyph(), 16},
      {"move down", resources::MoveDownGlyph(), 16},
      {"open", resources::OpenGlyph(), 16},
      {"save", resources::SaveGlyph(), 16},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.glyph.size(), QSize(c.size, c.size)) << c.name;
    const QImage image = c.glyph.toImage();
    const QColor background = image.pixelColor(0, c.size - 1);
    EXPECT_EQ(background.alpha(), 255) << c.name;
    int drawn = 0;
    for (int y = 0; y < c.size; ++y) {
      for (int x = 0; x < c.size; ++x) {
        drawn += image.pixelColor(x, y) == background ? 0 : 1;
      }
    }
    // Enough picture to see, and enough background around it to mask out.
    EXPECT_GT(drawn, c.size * c.size / 5) << c.name;
    EXPECT_LT(drawn, c.size * c.size * 9 / 10) << c.name;
  }
}

}  // namespace
