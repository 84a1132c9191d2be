// The start-up splash: a frameless, top-most white window with a picture, faded in on the
// user-interface thread and faded out by a single-shot timer one second later.
//
// The fade-in holds the thread on purpose (no events are processed while it runs), so the
// splash is on screen before the main window fills its table. The close timer's tick is
// delivered by the event loop like any other event.
#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace platform {

class SplashScreen : public QWidget {
  Q_OBJECT

 public:
  // Full opacity and the fade steps, in 1/255.
  static constexpr int MaxOpacity = 255;
  static constexpr int FadeInStart = 5;
  static constexpr int FadeInStep = 5;
  static constexpr int FadeInPauseMs = 5;
  static constexpr int FadeOutStep = 20;
  static constexpr int FadeOutPauseMs = 15;
  static constexpr int FadeOutFloor = 30;  // fading out stops once at or below this
  static constexpr int FadeOutLast = 10;
  static constexpr int TimeOutMs = 1000;
  // The fill's border of 5 pixels rounds up to 3 per side around the picture.
  static constexpr int Margin = 3;
  static constexpr QSize SizeWithoutPicture{550, 400};

  // `picture` may hold a 1x and a 2x drawing (platform/picture.h): a dense screen shows the
  // 2x one.
  explicit SplashScreen(const QIcon& picture = QIcon(), QWidget* parent = nullptr);

  static QSize SizeFor(const QIcon& picture);

  // Centres the splash in the primary screen's work area, shows it at the lowest opacity,
  // paints it and fades it in; returns when it is opaque and the close timer runs.
  void showAndFadeIn();

  // The close timer's tick: fades out and destroys the splash (deleteLater).
  void fadeOutAndClose();

  int opacity() const { return opacity_; }
  bool closeTimerActive() const { return closeTimer_.isActive(); }
  int closeTimerInterval() const { return closeTimer_.interval(); }

  // Every opacity set, in order, and the pause in ms after each (0 when none followed).
  struct OpacityStep {
    int opacity;
    int pauseMs;
    friend bool operator==(const OpacityStep&, const OpacityStep&) = default;
  };
  const std::vector<OpacityStep>& opacitySteps() const { return steps_; }

  // Replaces the pause between fade steps (QThread::msleep by default); tests pass one that
  // returns at once.
  using SleepFunction = std::function<void(int ms)>;
  void setSleepFunction(SleepFunction sleep);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void setOpacity(int value);
  void pause(int ms);

  QIcon picture_;
  int opacity_ = 0;
  QTimer closeTimer_;
  SleepFunction sleep_;
  std::vector<OpacityStep> steps_;
};

}  // namespace platform
