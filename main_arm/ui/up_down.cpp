/*
 * Implements a spinner of two auto-repeating arrow buttons that steps a clamped position and
 * writes it into an optional buddy line edit. Each step starts from the buddy's text when that
 * text is an in-range whole number, and otherwise from the stored position; Up and Down pressed in
 * the buddy step as well. Each step that changes the position emits clicked once. An accessibility
 * factory, installed at most once, exposes the widget as a spin box whose value cannot be set from
 * outside.
 */
#include "main_arm/ui/up_down.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace main_arm::ui {

namespace {

// A spin button whose value is the spinner's position; the count itself is typed or stepped
// through the edit and the two arrow buttons, which are accessible on their own.
class AccessibleUpDown : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit AccessibleUpDown(UpDown* upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Only the value interface is answered here; every other interface type falls back to the
    // widget's default.
    return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                               : QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return upDown()->position(); }
  // A screen reader changes the count through the arrow buttons or the edit.
  void setCurrentValue(const QVariant& /*value*/) override {}
  QVariant maximumValue() const override { return upDown()->maximum(); }
  QVariant minimumValue() const override { return upDown()->minimum(); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  UpDown* upDown() const { return static_cast<UpDown*>(widget()); }
};

QAccessibleInterface* MakeAccessibleUpDown(const QString& className, QObject* object) {
  // The factory is asked about every object; it answers only for UpDown and returns null for all
  // other classes.
  if (className != QLatin1String(UpDown::staticMetaObject.className())) {
    return nullptr;
  }
  auto* upDown = qobject_cast<UpDown*>(object);
  return upDown != nullptr ? new AccessibleUpDown(upDown) : nullptr;
}

QToolButton* MakeArrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  // Holding a button down repeats its click, one step per click.
  button->setAutoRepeat(true);
  // The buttons never take the focus, so clicking them leaves the focus where it was.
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
    // Forgets the buddy when it is destroyed, but only if it is still the current buddy, so the
    // destruction of an earlier buddy leaves a later one alone.
    connect(buddy_, &QObject::destroyed, this, [this, buddy](QObject*) {
      if (buddy_ == buddy) {
        buddy_ = nullptr;
      }
    });
  }
}

void UpDown::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  // A maximum below the minimum collapses the range: setRange(5, 2) gives 5 to 5.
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
  // The nine-digit limit keeps toInt within int. With a range of 1 to 1000, "007" starts from 7,
  // while "1001" starts from position_.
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
  // At a bound the step changes nothing: the text is not rewritten and no signal is emitted.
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
  // On an odd height the up button gets the extra pixel: a height of 21 gives 11 and 10.
  const int upHeight = (height() + 1) / 2;
  up_->setGeometry(0, 0, width(), upHeight);
  down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

void UpDown::InstallAccessibility() {
  // The static initialiser runs the installation only on the first call.
  static const bool installed = [] {
    QAccessible::installFactory(&MakeAccessibleUpDown);
    return true;
  }();
  (void)installed;
}

}  // namespace main_arm::ui
