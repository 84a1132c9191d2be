#include "platform/message_dialog.h"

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

}  // namespace

MessageResult MessageDialog(QWidget* parent, const MessageRequest& request) {
  if (Hook()) {
    return Hook()(request);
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
    default:
      return yesNo ? MessageResult::No : MessageResult::Ok;
  }
}

MessageHook SetMessageHook(MessageHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

}  // namespace platform
