// Placements the program makes keep the whole window inside the screen's work area, as close
// to the design's position as that allows (run on a 1280 x 720 screen at 100 %, 150 % and
// 200 %, so a 640 x 360 work area at the last).
#include "platform/work_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/about.h"
#include "app/startup.h"
#include "main_arm/ui/main_arm.h"
#include "platform/glyph_button.h"
#include "sumarm/ui/sumarm.h"

namespace {

TEST(KeepInside, MovesTheFrameTheLeastThatKeepsItInTheArea) {
  struct Case {
    const char* name;
    QRect area;
    QSize frame;
    QPoint wanted;
    QPoint expected;
  };
  const Case cases[] = {
      {"fits where wanted", {0, 0, 1920, 1080}, {790, 505}, {550, 400}, {550, 400}},
      {"off the right edge", {0, 0, 1280, 1024}, {790, 505}, {550, 400}, {490, 400}},
      {"off the right and bottom", {0, 0, 1280, 720}, {790, 505}, {550, 400}, {490, 215}},
      {"exactly fills", {0, 0, 790, 505}, {790, 505}, {550, 400}, {0, 0}},
      {"wider than the area", {0, 0, 640, 360}, {790, 200}, {550, 100}, {0, 100}},
      {"larger than the area", {0, 0, 640, 360}, {790, 505}, {550, 400}, {0, 0}},
      {"left of and above the area", {0, 0, 1280, 720}, {300, 200}, {-40, -10}, {0, 0}},
      {"area below a top panel", {0, 32, 1280, 688}, {300, 200}, {100, 10}, {100, 32}},
      {"second screen", {1920, 0, 1280, 720}, {790, 505}, {2470, 400}, {2410, 215}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::KeepInside(c.area, c.frame, c.wanted), c.expected) << c.name;
  }
}

class WorkArea : public testing::Test {
 protected:
  void SetUp() override { windows_ = app::CreateWindows(); }

  static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The whole frame inside the work area; a frame larger than the area starts at its corner.
  static void ExpectInside(const QWidget& window, const char* name) {
    const QRect frame = window.frameGeometry();
    const QRect area = Area();
    if (frame.width() <= area.width()) {
      EXPECT_GE(frame.left(), area.left()) << name;
      EXPECT_LE(frame.right(), area.right()) << name;
    } else {
      EXPECT_EQ(frame.left(), area.left()) << name;
    }
    if (frame.height() <= area.height()) {
      EXPECT_GE(frame.top(), area.top()) << name;
      EXPECT_LE(frame.bottom(), area.bottom()) << name;
    } else {
      EXPECT_EQ(frame.top(), area.top()) << name;
    }
  }

  // A click at the middle of a button, as a person does.
  static void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  }

  app::Windows windows_;
};

TEST_F(WorkArea, ArrangeKeepsBothWindowsInsideAsCloseAsItCanToTheirPositions) {
  TForm1& main = *windows_.Form1;
  TSumarm_Form& specification = *windows_.Sumarm_Form;
  Click(main.BitBtn12);  // "Калкулатор"
  ASSERT_TRUE(specification.isVisible());
  Click(specification.BitBtn10);  // "Arrange"

  ExpectInside(main, "main window");
  ExpectInside(specification, "specification window");
  EXPECT_EQ(main.frameGeometry().topLeft(),
            platform::KeepInside(Area(), main.frameGeometry().size(), {550, 10}));
  EXPECT_EQ(specification.frameGeometry().topLeft(),
            platform::KeepInside(Area(), specification.frameGeometry().size(), {550, 400}));
  if (Area().width() >= 550 + main.frameGeometry().width()) {
    EXPECT_EQ(main.frameGeometry().topLeft(), QPoint(550, 10)) << "where it fits, as designed";
  }
  const QRect save =
      QRect(specification.Save_BitBtn->mapToGlobal(QPoint()), specification.Save_BitBtn->size());
  if (specification.frameGeometry().width() <= Area().width() &&
      specification.frameGeometry().height() <= Area().height()) {
    EXPECT_TRUE(Area().contains(save)) << "\"Запис\" on the screen";
  }

  // The engineer may still put a window partly off the screen by hand.
  specification.move(Area().right() - 100, 0);
  EXPECT_EQ(specification.pos(), QPoint(Area().right() - 100, 0));
}

TEST_F(WorkArea, FirstShowsCentreEachWindowInsideTheWorkArea) {
  ExpectInside(*windows_.Form1, "main window");
  Click(windows_.Form1->BitBtn12);
  ExpectInside(*windows_.Sumarm_Form, "specification window");
  windows_.AboutForm->show();  // placed as for its modal show
  ExpectInside(*windows_.AboutForm, "About window");
  windows_.AboutForm->hide();
}

}  // namespace
