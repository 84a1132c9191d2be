#include "platform/scroll_bar.h"

#include <QKeyEvent>

namespace platform {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void ScrollBar::keyPressEvent(QKeyEvent* event) {
  // QScrollBar inverts its controls so that Up and Page Up scroll back, and with them Left
  // and Right: Right would step towards the minimum.
  const bool left = event->key() == Qt::Key_Left;
  const bool right = event->key() == Qt::Key_Right;
  if (orientation() == Qt::Horizontal && (left || right)) {
    const bool towardsMinimum = left != isRightToLeft();
    triggerAction(towardsMinimum ? SliderSingleStepSub : SliderSingleStepAdd);
    event->accept();
    return;
  }
  QScrollBar::keyPressEvent(event);
}

}  // namespace platform
