// An editable combo box that completes typed text to the first list item beginning with
// it, the completed part selected, and announces every change of its text exactly once:
// a keystroke that types and completes "2" to "20" is one change to "20", not two.
#pragma once

#include <QComboBox>
#include <QString>

namespace main_arm::ui {

class CompletingComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit CompletingComboBox(QWidget* parent = nullptr);

 signals:
  // The edit text differs from the one last announced: typing, deleting, completion, an
  // item chosen from the list (mouse or keyboard), or a text set from code.
  void changed(const QString& text);

 protected:
  // Keys arrive here: the combo box is its line edit's focus proxy.
  void keyPressEvent(QKeyEvent* event) override;
  // Keys sent to the line edit itself.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Lets `handle` process the key in full, then completes and announces the outcome once.
  template <typename Handle>
  void typeKey(QKeyEvent* key, Handle handle);
  void completeTypedText();
  void announceIfChanged();

  QString announced_;
  bool inKeyPress_ = false;
};

}  // namespace main_arm::ui
