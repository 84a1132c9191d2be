#include "platform/splash_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "platform/picture.h"
#include "platform/work_area.h"

namespace platform {
namespace {

// How long the splash waits for the window system to put it on screen before painting.
constexpr int ExposeWaitMs = 200;

}  // namespace

SplashScreen::SplashScreen(const QIcon& picture, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      picture_(picture),
      sleep_([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }) {
  // A click neither activates it nor gives it the focus; it has no task-bar button (a splash
  // window type) and closing it never ends the program.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
  setFixedSize(SizeFor(picture_));

  closeTimer_.setSingleShot(true);
  closeTimer_.setInterval(TimeOutMs);
  connect(&closeTimer_, &QTimer::timeout, this, &SplashScreen::fadeOutAndClose);
}

QSize SplashScreen::SizeFor(const QIcon& picture) {
  if (picture.isNull()) {
    return SizeWithoutPicture;
  }
  const QSize size = PictureSize(picture);
  return size + QSize(2 * Margin, 2 * Margin);
}

void SplashScreen::setSleepFunction(SleepFunction sleep) {
  sleep_ = std::move(sleep);
}

void SplashScreen::setOpacity(int value) {
  opacity_ = value;
  steps_.push_back({value, 0});
  setWindowOpacity(value / static_cast<double>(MaxOpacity));
}

void SplashScreen::pause(int ms) {
  if (!steps_.empty()) {
    steps_.back().pauseMs = ms;
  }
  if (sleep_) {
    sleep_(ms);
  }
}

void SplashScreen::showAndFadeIn() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(CentreInside(screen->availableGeometry(), size()));
  }

  setOpacity(FadeInStart);
  show();
  // A new window reaches the screen asynchronously and a paint before that is lost; wait
  // (briefly, user input held back) until it is exposed, then paint at once.
  QElapsedTimer waited;
  waited.start();
  while (windowHandle() != nullptr && !windowHandle()->isExposed() &&
         waited.elapsed() < ExposeWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(1);
  }
  repaint();

  // The thread only sleeps between the steps: nothing else runs until the splash is opaque.
  while (opacity_ < MaxOpacity) {
    setOpacity(opacity_ + std::min(FadeInStep, MaxOpacity - opacity_));
    pause(FadeInPauseMs);
  }
  setOpacity(MaxOpacity);

  closeTimer_.start();
}

void SplashScreen::fadeOutAndClose() {
  closeTimer_.stop();
  while (opacity_ > FadeOutFloor) {
    setOpacity(opacity_ - FadeOutStep);
    pause(FadeOutPauseMs);
  }
  setOpacity(FadeOutLast);
  hide();
  deleteLater();
}

void SplashScreen::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!picture_.isNull()) {
    const QSize size = PictureSize(picture_);
    painter.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2,
                       PictureAt(picture_, devicePixelRatioF()));
  }
}

void SplashScreen::mousePressEvent(QMouseEvent* event) {
  // Clicking the splash does nothing.
  event->accept();
}

}  // namespace platform
