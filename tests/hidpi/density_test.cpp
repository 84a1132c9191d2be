// The windows on a dense screen (run at Qt scale factors 1, 1.5 and 2): every picture is drawn
// from a drawing of at least the screen's density, grid lines stay sharp, and the layout keeps
// the design's logical pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <cmath>
#include <memory>

#include "app/about.h"
#include "app/startup.h"
#include "grid/ui/grid_widget.h"
#include "main_arm/ui/main_arm.h"
#include "platform/glyph_button.h"
#include "platform/picture.h"
#include "platform/splash_screen.h"
#include "resources/artwork.h"
#include "sumarm/ui/sumarm.h"

namespace {

// The scale the run was started with: TESSARO_EXPECTED_SCALE where the screen itself is dense
// (an X screen's Xft.dpi), else QT_SCALE_FACTOR, else 1.
qreal RunScale() {
  for (const char* name : {"TESSARO_EXPECTED_SCALE", "QT_SCALE_FACTOR"}) {
    bool ok = false;
    const qreal scale = qEnvironmentVariable(name).toDouble(&ok);
    if (ok) {
      return scale;
    }
  }
  return 1.0;
}

QImage ToArgb(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Where the opaque pixels of `picture` appear unchanged in `shot`, or (-1, -1).
QPoint Find(const QImage& shot, const QImage& picture) {
  for (int top = 0; top + picture.height() <= shot.height(); ++top) {
    for (int left = 0; left + picture.width() <= shot.width(); ++left) {
      bool same = true;
      int compared = 0;
      for (int y = 0; y < picture.height() && same; ++y) {
        for (int x = 0; x < picture.width() && same; ++x) {
          const QRgb pixel = picture.pixel(x, y);
          if (qAlpha(pixel) == 255) {
            same = shot.pixel(left + x, top + y) == pixel;
            ++compared;
          }
        }
      }
      if (same && compared > 0) {
        return {left, top};
      }
    }
  }
  return {-1, -1};
}

class Density : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    windows_ = new app::Windows(app::CreateWindows());
    splash_ = windows_->Splash;
  }
  static void TearDownTestSuite() {
    delete windows_;
    windows_ = nullptr;
  }

  static inline app::Windows* windows_ = nullptr;
  static inline QPointer<platform::SplashScreen> splash_;
};

TEST_F(Density, TheScreenHasTheRunsDensity) {
  EXPECT_DOUBLE_EQ(windows_->Form1->devicePixelRatioF(), RunScale());
  EXPECT_DOUBLE_EQ(windows_->Form1->grab().devicePixelRatio(), RunScale());
}

// Each button's grab holds its glyph exactly as the drawing for this density has it: at 200 %
// the 2x drawing pixel for pixel, at 150 % the 2x drawing reduced to the device pixels, never
// the 1x drawing blown up.
TEST_F(Density, ButtonGlyphsAreDrawnFromTheDrawingForTheDensity) {
  const qreal scale = RunScale();
  QList<platform::GlyphButton*> buttons = windows_->Form1->findChildren<platform::GlyphButton*>();
  for (platform::GlyphButton* button :
       windows_->Sumarm_Form->findChildren<platform::GlyphButton*>()) {
    buttons.push_back(button);
  }
  buttons.push_back(windows_->AboutForm->BitBtn2);
  ASSERT_GE(buttons.size(), 15u);
  for (platform::GlyphButton* button : buttons) {
    const QPixmap shot = button->grab();
    ASSERT_DOUBLE_EQ(shot.devicePixelRatio(), scale);
    const QImage drawing = ToArgb(platform::PictureAt(button->glyph(), scale));
    const QSize logical = platform::PictureSize(button->glyph());
    EXPECT_EQ(drawing.width(), std::lround(logical.width() * scale));
    EXPECT_NE(Find(ToArgb(shot), drawing), QPoint(-1, -1))
        << qPrintable(button->objectName()) << " " << qPrintable(button->text())
        << ": the glyph is not the drawing for " << scale;
    if (scale > 1) {
      // The same place holds no blown-up 1x drawing: that one differs from the drawing used.
      const QImage blownUp =
          ToArgb(platform::PictureAt(button->glyph(), 1.0))
              .scaled(drawing.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
      EXPECT_NE(blownUp, drawing) << qPrintable(button->text());
    }
  }
}

TEST_F(Density, AboutPicturesAndSplashComeFromTheDrawingForTheDensity) {
  const qreal scale = RunScale();
  struct Case {
    const char* name;
    QLabel* label;
    QIcon picture;
  };
  const Case cases[] = {
      {"photograph", windows_->AboutForm->Image1, resources::AboutPhotograph()},
      {"logo", windows_->AboutForm->Image2, resources::Logo()},
  };
  for (const Case& c : cases) {
    const QImage shot = ToArgb(c.label->grab());
    const QImage drawing = ToArgb(platform::PictureAt(c.picture, scale));
    EXPECT_EQ(shot.size(), drawing.size()) << c.name;
    EXPECT_EQ(Find(shot, drawing), QPoint(0, 0)) << c.name;
  }
  ASSERT_FALSE(splash_.isNull()) << "the splash is still up within its first second";
  const QImage drawing = ToArgb(platform::PictureAt(resources::SplashPicture(), scale));
  const QPoint at = Find(ToArgb(splash_->grab()), drawing);
  const int margin = platform::SplashScreen::Margin;
  // Inside the white margin, which may round either way to device pixels.
  EXPECT_LE(std::abs(at.x() - margin * scale), 0.5) << at.x();
  EXPECT_LE(std::abs(at.y() - margin * scale), 0.5) << at.y();
}

// Across a grid line between two empty cells there are only the cells' colour and the line's:
// no blend of the two, as a line off the device pixels would leave.
TEST_F(Density, GridLinesStaySharp) {
  const qreal scale = RunScale();
  TSumarm_Form& form = *windows_->Sumarm_Form;
  grid::CellGrid& sheet = form.sheet();
  while (sheet.rowCount() < 6) {
    sheet.addRow();
  }
  grid::ui::GridWidget& grid = *form.StringGrid1;
  const QImage shot = ToArgb(grid.viewport()->grab());
  ASSERT_DOUBLE_EQ(shot.devicePixelRatio(), scale);
  const auto device = [scale](double logical) { return static_cast<int>(logical * scale); };
  struct Case {
    const char* name;
    QPoint from;  // logical, in the viewport
    QPoint to;
  };
  const QRect body = grid.cellRect(2, 3);
  const QRect header = grid.cellRect(2, 0);
  const Case cases[] = {
      {"body, across a column line",
       {body.center().x(), body.center().y()},
       {grid.cellRect(3, 3).center().x(), body.center().y()}},
      {"body, across a row line",
       {body.center().x(), body.center().y()},
       {body.center().x(), grid.cellRect(2, 4).center().y()}},
      {"header, across a column line",
       {header.left() + 2, header.top() + 2},
       {grid.cellRect(3, 0).left() + 2, header.top() + 2}},
  };
  for (const Case& c : cases) {
    const QPoint start(device(c.from.x()), device(c.from.y()));
    const QPoint end(device(c.to.x()), device(c.to.y()));
    const QColor fill = shot.pixelColor(start);
    QColor line;
    int lineRun = 0;
    int longestRun = 0;
    const QPoint step(end.x() > start.x() ? 1 : 0, end.y() > start.y() ? 1 : 0);
    for (QPoint p = start; p != end; p += step) {
      const QColor colour = shot.pixelColor(p);
      if (colour == fill) {
        lineRun = 0;
        continue;
      }
      if (!line.isValid()) {
        line = colour;
      }
      EXPECT_EQ(colour.name(QColor::HexArgb).toStdString(),
                line.name(QColor::HexArgb).toStdString())
          << c.name << ": a blended pixel at " << p.x() << "," << p.y();
      longestRun = std::max(longestRun, ++lineRun);
    }
    EXPECT_TRUE(line.isValid()) << c.name << ": no line";
    // One logical pixel: as many device pixels as the scale, rounded either way.
    EXPECT_GE(longestRun, static_cast<int>(std::floor(scale))) << c.name;
    EXPECT_LE(longestRun, static_cast<int>(std::ceil(scale))) << c.name;
  }
}

// The design's sizes and positions are logical pixels at every scale.
TEST_F(Density, WindowsKeepTheDesignsLayoutInLogicalPixels) {
  EXPECT_EQ(windows_->Form1->size(), QSize(577, 372));
  EXPECT_EQ(windows_->Sumarm_Form->size(), QSize(784, 475));
  EXPECT_EQ(windows_->AboutForm->size(), QSize(247, 500));
  EXPECT_EQ(windows_->Form1->BitBtn5->geometry(), QRect(518, 325, 48, 44));
  EXPECT_EQ(windows_->Sumarm_Form->BitBtn2->geometry(), QRect(685, 435, 96, 38));
  EXPECT_EQ(windows_->AboutForm->Image1->geometry(), QRect(-4, 0, 250, 188));
  const qreal scale = RunScale();
  EXPECT_EQ(windows_->Sumarm_Form->grab().size(),
            QSize(std::lround(784 * scale), std::lround(475 * scale)));
}

}  // namespace
