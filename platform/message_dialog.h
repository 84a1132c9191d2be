// The program's own message boxes: the specification sheet's error box and the workbook
// overwrite question. Tests route them through a hook so that no modal box blocks.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon { None, Error, Exclamation, Information, Question };
// SaveDiscardCancel: the question before unsaved work would be lost.
enum class MessageButtons { Ok, YesNo, SaveDiscardCancel };
// Closing the box from the title bar or with Escape answers Ok for an Ok box, No for a
// Yes/No box and Cancel for a Save/Discard/Cancel box.
enum class MessageResult { Ok, Yes, No, Save, Discard, Cancel };

struct MessageRequest {
  QString caption;
  QString text;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  // Captions of the buttons in the window's language, in the order the buttons are named;
  // the platform's own captions where empty.
  QStringList buttonTexts = {};
};

// Shows a modal message box over `parent` (the application's windows stay disabled until it
// is answered) and returns the button pressed.
MessageResult MessageDialog(QWidget* parent, const MessageRequest& request);

// A test hook: when set, MessageDialog hands the request here and returns its answer instead
// of showing a box. Returns the previous hook.
using MessageHook = std::function<MessageResult(const MessageRequest&)>;
MessageHook SetMessageHook(MessageHook hook);

}  // namespace platform
