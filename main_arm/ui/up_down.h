// An up-down spinner attached to an edit: two small arrow buttons that step a whole count
// within a range and write it into the edit as plain digits. The up and down arrow keys in
// the edit step it too.
#pragma once

#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace main_arm::ui {

class UpDown : public QWidget {
  Q_OBJECT

 public:
  explicit UpDown(QWidget* parent = nullptr);

  // The edit the spinner reads its start from and writes its count into.
  void setBuddy(QLineEdit* buddy);
  QLineEdit* buddy() const { return buddy_; }

  void setRange(int minimum, int maximum);
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int position() const { return position_; }
  void setPosition(int position);  // writes nothing into the edit

  // Steps by `delta` (+1 up, -1 down). A step starts from the edit's count when the edit
  // holds a whole number within the range, else from the last position. It stops at the
  // limits without wrapping; a step that would leave the range changes nothing and emits
  // nothing.
  void step(int delta);

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

  // Tells screen readers that spinners are spin buttons with a position in a range, not
  // unnamed panes. Safe to call more than once.
  static void InstallAccessibility();

 signals:
  // After a step changed the position and wrote it into the edit.
  void clicked(int position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int startPosition() const;

  QToolButton* up_;
  QToolButton* down_;
  // Plain pointer, cleared when the edit goes: the event filter compares it while the edit
  // may be half destroyed, which a QPointer's cast would not allow.
  QLineEdit* buddy_ = nullptr;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
};

}  // namespace main_arm::ui
