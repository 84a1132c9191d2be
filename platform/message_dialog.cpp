/*
 * Turns a MessageRequest into a modal QMessageBox and the pressed button back into a
 * MessageResult. When a hook is set, the hook answers and no box appears. The hook is a
 * function-local static, created on first use. Save/Discard/Cancel boxes take their own path
 * because they accept captions for their buttons; Ok and Yes/No boxes keep the platform's
 * captions.
 */
#include "platform/message_dialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <utility>

namespace platform {
namespace {

MessageHook& Hook() {
  static MessageHook hook;
  return hook;
}

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Save (the default, Enter), Discard and Cancel (Escape and the title bar's close box).
MessageResult AskSaveDiscardCancel(QWidget* parent, const MessageRequest& request) {
  QMessageBox box(ToQtIcon(request.icon), request.caption, request.text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setWindowModality(Qt::ApplicationModal);
  const QMessageBox::StandardButton order[] = {QMessageBox::Save, QMessageBox::Discard,
                                               QMessageBox::Cancel};
  // Only the first three captions count, matched to Save, Discard and Cancel in that order; an
  // empty one keeps Qt's text.
  for (qsizetype i = 0; i < request.buttonTexts.size() && i < 3; ++i) {
    if (!request.buttonTexts[i].isEmpty()) {
      box.button(order[i])->setText(request.buttonTexts[i]);
    }
  }
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return MessageResult::Save;
    case QMessageBox::Discard:
      return MessageResult::Discard;
    default:
      return MessageResult::Cancel;
  }
}

}  // namespace

MessageResult MessageDialog(QWidget* parent, const MessageRequest& request) {
  // The hook is checked before anything else, so with a hook set no box is ever built.
  if (Hook()) {
    return Hook()(request);
  }
  if (request.buttons == MessageButtons::SaveDiscardCancel) {
    return AskSaveDiscardCancel(parent, request);
  }
  const bool yesNo = request.buttons == MessageButtons::YesNo;
  QMessageBox box(ToQtIcon(request.icon), request.caption, request.text,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  if (yesNo) {
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  }
  switch (box.exec()) {
    case QMessageBox::Yes:
      return MessageResult::Yes;
    case QMessageBox::No:
      return MessageResult::No;
    // For an Ok box every other result is Ok. For a Yes/No box it is No.
    default:
      return yesNo ? MessageResult::No : MessageResult::Ok;
  }
}

MessageHook SetMessageHook(MessageHook hook) {
  // std::exchange installs the new hook and hands back the one it replaced, so a test can restore
  // it afterwards.
  return std::exchange(Hook(), std::move(hook));
}

}  // namespace platform
