/*
 * Tests platform::SplashScreen: its size and painting around a picture, its window flags, centring
 * in the work area, and its timed fade-in, close timer and fade-out. QuickSplash replaces the
 * splash's sleep function with one that only records each pause, so fades finish at once and their
 * timing can be compared. opacitySteps() lists every opacity set with its pause. The splash is
 * held by a QPointer because closing ends in a deferred delete, which the last tests flush or wait
 * for before checking that the pointer is null.
 */
#include "platform/splash_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <vector>

namespace {

using Step = platform::SplashScreen::OpacityStep;

QPixmap Picture(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::darkBlue);
  return picture;
}

// A splash whose pauses are recorded rather than slept.
struct QuickSplash {
  explicit QuickSplash(const QPixmap& picture = QPixmap())
      : splash(new platform::SplashScreen(picture)) {
    // The lambda captures this, so the QuickSplash must stay in place while the splash can call
    // it; the tests use it only where it was created.
    splash->setSleepFunction([this](int ms) { pauses.push_back(ms); });
  }
  // Deleting the data of a null QPointer does nothing, so a splash that already deleted itself is
  // not deleted a second time.
  ~QuickSplash() { delete splash.data(); }

  QPointer<platform::SplashScreen> splash;
  std::vector<int> pauses;
};

TEST(SplashScreen, TakesItsSizeFromThePicturePlusTheBorder) {
  // Example: 243 x 337 plus a 3-pixel border on each side gives 249 x 343, and 10 x 20 gives 16 x
  // 26. Without a picture the size is a fixed 550 x 400.
  EXPECT_EQ(QuickSplash(Picture(243, 337)).splash->size(), QSize(249, 343));
  EXPECT_EQ(QuickSplash(Picture(10, 20)).splash->size(), QSize(16, 26));
  EXPECT_EQ(QuickSplash().splash->size(), QSize(550, 400));
}

TEST(SplashScreen, WithoutAPictureIsPlainWhite) {
  QuickSplash quick;
  const QImage image = quick.splash->grab().toImage();
  for (const QPoint at : {QPoint(0, 0), QPoint(275, 200), QPoint(549, 399)}) {
    EXPECT_EQ(image.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
  }
}

TEST(SplashScreen, IsAFramelessTopMostWindowThatIsNeverActivated) {
  QuickSplash quick(Picture(243, 337));
  platform::SplashScreen& splash = *quick.splash;
  const Qt::WindowFlags flags = splash.windowFlags();
  EXPECT_EQ(splash.windowType(), Qt::SplashScreen) << "no task-bar button";
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(splash.testAttribute(Qt::WA_ShowWithoutActivating));
  // With WA_QuitOnClose off, closing the splash does not count toward quitting the application
  // when its last window closes.
  EXPECT_FALSE(splash.testAttribute(Qt::WA_QuitOnClose));

  splash.showAndFadeIn();
  // A left click inside the window must not close or hide the splash.
  QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(20, 20));
  QCoreApplication::processEvents();
  EXPECT_TRUE(splash.isVisible()) << "a click does not close it";
  // Activation itself is the window system's to refuse (the offscreen platform activates
  // every window it shows); the splash asks for that and never takes the focus.
  EXPECT_EQ(splash.focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(splash.hasFocus());
}

TEST(SplashScreen, IsCentredInTheWorkAreaAndPaintsThePictureOnWhite) {
  QuickSplash quick(Picture(243, 337));
  quick.splash->showAndFadeIn();
  const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
  // availableGeometry excludes task bars and docks, so the expected centre is that of the usable
  // area.
  EXPECT_EQ(quick.splash->geometry().center(), workArea.center());

  const QImage image = quick.splash->grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white)) << "three white pixels all round";
  // (2,2) is the last border pixel and (3,3) the first picture pixel. The picture ends at
  // (245,339), since 3 + 243 - 1 = 245 and 3 + 337 - 1 = 339, and (246,340) is border again.
  EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::darkBlue));
  EXPECT_EQ(image.pixelColor(245, 339), QColor(Qt::darkBlue));
  EXPECT_EQ(image.pixelColor(246, 340), QColor(Qt::white));
}

TEST(SplashScreen, FadesInByFivesThenStartsTheOneSecondCloseTimer) {
  QuickSplash quick(Picture(243, 337));
  quick.splash->showAndFadeIn();

  // Expected fade-in: opacity 5 with no pause, then 10 to 255 in steps of 5, each after a 5 ms
  // pause ((255 - 10) / 5 + 1 = 50 steps), and a final 255 with no pause.
  std::vector<Step> expected{{5, 0}};
  for (int opacity = 10; opacity <= 255; opacity += 5) {
    expected.push_back({opacity, 5});
  }
  expected.push_back({255, 0});
  EXPECT_EQ(quick.splash->opacitySteps(), expected);
  EXPECT_EQ(quick.pauses, std::vector<int>(50, 5));
  EXPECT_DOUBLE_EQ(quick.splash->windowOpacity(), 1.0);
  EXPECT_TRUE(quick.splash->isVisible());
  EXPECT_TRUE(quick.splash->closeTimerActive());
  // The close timer is only armed here; it can fire only once the event loop runs.
  EXPECT_EQ(quick.splash->closeTimerInterval(), 1000);
}

TEST(SplashScreen, FadesOutByTwentiesToTenThenGoes) {
  QuickSplash quick(Picture(243, 337));
  quick.splash->showAndFadeIn();
  // opacitySteps still holds the fade-in entries, so the fade-out entries are the ones after
  // fadeInSteps.
  const std::size_t fadeInSteps = quick.splash->opacitySteps().size();
  quick.pauses.clear();

  quick.splash->fadeOutAndClose();
  const std::vector<Step> steps(quick.splash->opacitySteps().begin() + fadeInSteps,
                                quick.splash->opacitySteps().end());
  std::vector<Step> expected;
  // Fade-out goes from 235 down to 15 in steps of 20, each after a 15 ms pause ((235 - 15) / 20 +
  // 1 = 12 steps), and then to 10 with no pause.
  for (int opacity = 235; opacity >= 15; opacity -= 20) {
    expected.push_back({opacity, 15});
  }
  expected.push_back({10, 0});
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(quick.pauses, std::vector<int>(12, 15));
  EXPECT_FALSE(quick.splash->closeTimerActive());
  EXPECT_FALSE(quick.splash->isVisible());

  // Deferred deletes run only when DeferredDelete events are sent, and with no event loop running
  // here this call sends them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(quick.splash.isNull()) << "the splash window is destroyed";
}

TEST(SplashScreen, CloseTimerTickComesFromTheEventLoop) {
  QuickSplash quick(Picture(40, 40));
  quick.splash->showAndFadeIn();
  EXPECT_TRUE(quick.splash->isVisible()) << "nothing closes it before events are processed";
  // qWaitFor spins the event loop for up to 10 s, long enough for the one-second close timer to
  // fire. The fade-out it starts only records its pauses, and it must end with the splash deleted.
  EXPECT_TRUE(QTest::qWaitFor([&] { return quick.splash.isNull(); }, 10000));
}

}  // namespace
