/*
 * Clamps window placements into a screen's work area: KeepInside limits a top-left corner,
 * CentreInside clamps a centred corner the same way, and MoveInsideWorkArea picks a screen before
 * clamping.
 */
#include "platform/work_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

// Example: area x 0 to 1920 wide, frame 2000 wide, wanted x 50: min(50, -80) is -80, then max(0,
// -80) gives 0.
QPoint KeepInside(const QRect& area, const QSize& frame, const QPoint& wanted) {
  // The right and bottom limits first, then the left and top ones win where the frame is
  // larger than the area.
  const int x =
      std::max(area.left(), std::min(wanted.x(), area.left() + area.width() - frame.width()));
  const int y =
      std::max(area.top(), std::min(wanted.y(), area.top() + area.height() - frame.height()));
  return {x, y};
}

QPoint CentreInside(const QRect& area, const QSize& frame) {
  return KeepInside(area, frame,
                    {area.left() + (area.width() - frame.width()) / 2,
                     area.top() + (area.height() - frame.height()) / 2});
}

void MoveInsideWorkArea(QWidget& window, const QPoint& wanted) {
  const QSize frame = window.frameGeometry().size();
  // The screen under the frame's centre is tried first, then the one under the wanted corner, then
  // the window's own.
  const QScreen* screen = QGuiApplication::screenAt(QRect(wanted, frame).center());
  if (screen == nullptr) {
    screen = QGuiApplication::screenAt(wanted);
  }
  if (screen == nullptr) {
    screen = window.screen();
  }
  // With no screen found, the wanted point is used unclamped.
  const QPoint at =
      screen != nullptr ? KeepInside(screen->availableGeometry(), frame, wanted) : wanted;
  window.move(at);
}

}  // namespace platform
