// The program's own message boxes: the specification sheet's error box and the workbook
// overwrite question. Tests route them through a hook so that no modal box blocks.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon { None, Error, Exclamation, Information, Question };
enum class MessageButtons { Ok, YesNo };
// Closing the box from the title bar or with Escape answers Ok for an Ok box and No for a
// Yes/No box.
enum class MessageResult { Ok, Yes, No };

struct MessageRequest {
  QString caption;
  QString text;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
};

// Shows a modal message box over `parent` (the application's windows stay disabled until it
// is answered) and returns the button pressed.
MessageResult MessageDialog(QWidget* parent, const MessageRequest& request);

// A test hook: when set, MessageDialog hands the request here and returns its answer instead
// of showing a box. Returns the previous hook.
using MessageHook = std::function<MessageResult(const MessageRequest&)>;
MessageHook SetMessageHook(MessageHook hook);

}  // namespace platform
