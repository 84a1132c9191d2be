// A scroll bar whose Left and Right keys step the way they point.
#pragma once

#include <QScrollBar>

namespace platform {

class ScrollBar : public QScrollBar {
 public:
  explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform
