/*
 * Drives platform::MessageDialog both through its replaceable hook and through real modal
 * QMessageBoxes. A modal box blocks in its own event loop, so each test arms a zero-delay QTimer
 * before calling MessageDialog. The timer fires inside that loop, finds the box through
 * activeModalWidget, records or checks what it shows, and answers it, which lets MessageDialog
 * return. The two requests model an error with a single Ok and a Yes/No question.
 */
#include "platform/message_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageRequest;
using platform::MessageResult;

const MessageRequest InvalidCount{"Грешка", "Невалидна стойност за брой. ",
                                  MessageIcon::Exclamation, MessageButtons::Ok};
// The text contains a carriage return between its two sentences, and the hook test expects to
// receive it unchanged.
const MessageRequest Overwrite{"Confirm", "File /tmp/spec.xls already exists\rOk to overwrite ?",
                               MessageIcon::Question, MessageButtons::YesNo};

// Answers the next modal message box with `answer` (a button, or Escape when empty) once it
// has been inspected.
void AnswerNextBox(std::optional<QMessageBox::StandardButton> answer, QMessageBox** seen) {
  // A zero-delay timer runs only when an event loop turns, and here that is the loop of the box
  // opened by the MessageDialog call that follows.
  QTimer::singleShot(0, [answer, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    *seen = box;
    // With no modal box, *seen stays null, and the caller's ASSERT_NE on it reports the missing
    // box.
    if (box == nullptr) {
      return;
    }
    if (answer) {
      box->button(*answer)->click();
    } else {
      // Escape goes through the box's own key handling, which is how the test checks what closing
      // without pressing a button returns.
      QTest::keyClick(box, Qt::Key_Escape);
    }
  });
}

TEST(MessageDialog, HookReceivesTheRequestInsteadOfABox) {
  MessageRequest received;
  // SetMessageHook returns the hook it replaces. The test reinstalls that one at the end, and the
  // value returned then is this lambda, so it must be non-null.
  platform::MessageHook previous = platform::SetMessageHook([&](const MessageRequest& request) {
    received = request;
    return MessageResult::Yes;
  });
  EXPECT_EQ(platform::MessageDialog(nullptr, Overwrite), MessageResult::Yes);
  EXPECT_EQ(received.caption, Overwrite.caption);
  EXPECT_EQ(received.text, Overwrite.text);
  EXPECT_EQ(received.buttons, MessageButtons::YesNo);
  EXPECT_FALSE(platform::SetMessageHook(previous) == nullptr);
}

TEST(MessageDialog, ErrorBoxHasTheExclamationIconAndOneOk) {
  QMessageBox* box = nullptr;
  QString caption;
  QString text;
  int buttons = 0;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    // Counts the standard buttons shown, so an extra Cancel or Close button would fail the check
    // of 1.
    buttons = static_cast<int>(box->buttons().size());
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(platform::MessageDialog(nullptr, InvalidCount), MessageResult::Ok);
  EXPECT_EQ(caption, "Грешка");
  EXPECT_EQ(text, "Невалидна стойност за брой. ");
  EXPECT_EQ(buttons, 1);
  // The test expects MessageIcon::Exclamation to appear as QMessageBox::Warning.
  EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(MessageDialog, QuestionAnswersYesOrNoAndEscapeMeansNo) {
  QMessageBox* seen = nullptr;
  AnswerNextBox(QMessageBox::Yes, &seen);
  EXPECT_EQ(platform::MessageDialog(nullptr, Overwrite), MessageResult::Yes);
  ASSERT_NE(seen, nullptr);

  AnswerNextBox(QMessageBox::No, &seen);
  EXPECT_EQ(platform::MessageDialog(nullptr, Overwrite), MessageResult::No);

  AnswerNextBox(std::nullopt, &seen);
  // Escape on a Yes/No question must return No, not a separate cancel result.
  EXPECT_EQ(platform::MessageDialog(nullptr, Overwrite), MessageResult::No);
}

}  // namespace
