/*
 * Keys reaching either the combo box or its line edit pass through typeKey. It handles the key
 * under the inKeyPress_ flag, then completes and announces the result once. While the flag is set,
 * the editTextChanged hook stays silent and nested key events go straight to QComboBox. Changes
 * that do not come from keys, such as a list choice or text set from code, reach announceIfChanged
 * through editTextChanged.
 */
#include "main_arm/ui/completing_combo_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace main_arm::ui {

CompletingComboBox::CompletingComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Qt's own completer would change the text twice per keystroke (typed, then completed).
  setCompleter(nullptr);
  // NoInsert keeps typed text out of the list, so only the items added to the list are ever
  // offered as completions.
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->installEventFilter(this);
  connect(this, &QComboBox::editTextChanged, this, [this] {
    if (!inKeyPress_) {
      announceIfChanged();
    }
  });
}

template <typename Handle>
void CompletingComboBox::typeKey(QKeyEvent* key, Handle handle) {
  inKeyPress_ = true;
  const QString before = lineEdit()->text();
  handle();
  inKeyPress_ = false;
  const QString typed = key->text();
  // Only a printable key that changed the text completes. Backspace or Delete just removes the
  // selected completion and announces, without refilling it.
  const bool typing = !typed.isEmpty() && typed.at(0).isPrint();
  if (typing && lineEdit()->text() != before) {
    completeTypedText();
  }
  announceIfChanged();
}

void CompletingComboBox::keyPressEvent(QKeyEvent* event) {
  if (inKeyPress_) {
    QComboBox::keyPressEvent(event);
    return;
  }
  // QComboBox hands the keys it does not use itself to the line edit.
  typeKey(event, [&] { QComboBox::keyPressEvent(event); });
}

bool CompletingComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress && !inKeyPress_) {
    auto* key = static_cast<QKeyEvent*>(event);
    typeKey(key, [&] { QCoreApplication::sendEvent(lineEdit(), key); });
    key->accept();
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

void CompletingComboBox::completeTypedText() {
  QLineEdit* edit = lineEdit();
  const QString typed = edit->text();
  // Completes only with the caret at the end and nothing selected, so editing inside the text is
  // left alone.
  if (typed.isEmpty() || edit->cursorPosition() != typed.size() || edit->hasSelectedText()) {
    return;
  }
  for (int index = 0; index < count(); ++index) {
    const QString item = itemText(index);
    if (item.startsWith(typed, Qt::CaseInsensitive)) {
      // Blocks signals so the completed text is announced once, by typeKey, and not again through
      // editTextChanged.
      const QSignalBlocker quiet(this);
      edit->setText(item);
      edit->setSelection(typed.size(), item.size() - typed.size());
      return;
    }
  }
}

void CompletingComboBox::announceIfChanged() {
  const QString text = currentText();
  if (text == announced_) {
    return;
  }
  announced_ = text;
  emit changed(text);
}

}  // namespace main_arm::ui
