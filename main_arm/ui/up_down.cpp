#include "main_arm/ui/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace main_arm::ui {

namespace {

QToolButton* MakeArrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIconSize(QSize(7, 7));
  return button;
}

}  // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent),
      up_(MakeArrowButton(Qt::UpArrow, this)),
      down_(MakeArrowButton(Qt::DownArrow, this)) {
  connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setBuddy(QLineEdit* buddy) {
  if (buddy_ != nullptr) {
    buddy_->removeEventFilter(this);
  }
  buddy_ = buddy;
  if (buddy_ != nullptr) {
    buddy_->installEventFilter(this);
    connect(buddy_, &QObject::destroyed, this, [this, buddy](QObject*) {
      if (buddy_ == buddy) {
        buddy_ = nullptr;
      }
    });
  }
}

void UpDown::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDown::setPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
}

int UpDown::startPosition() const {
  if (buddy_ == nullptr) {
    return position_;
  }
  // Only plain digits count: "2.5", "1e3" or a blank start from the last position.
  const QString text = buddy_->text();
  if (text.isEmpty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
    return position_;
  }
  const int typed = text.toInt();
  return typed >= minimum_ && typed <= maximum_ ? typed : position_;
}

void UpDown::step(int delta) {
  const int start = startPosition();
  const int next = std::clamp(start + delta, minimum_, maximum_);
  if (next == start) {
    return;
  }
  position_ = next;
  if (buddy_ != nullptr) {
    buddy_->setText(QString::number(position_));
  }
  emit clicked(position_);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      if (key->key() == Qt::Key_Up) {
        step(+1);
        return true;
      }
      if (key->key() == Qt::Key_Down) {
        step(-1);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* /*event*/) {
  const int upHeight = (height() + 1) / 2;
  up_->setGeometry(0, 0, width(), upHeight);
  down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

}  // namespace main_arm::ui
