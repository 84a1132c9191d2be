// Closing the program with unsaved work in the specification sheet, through the real windows:
// keys and clicks go where a person's would, the question is the real message box.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "grid/ui/grid_widget.h"
#include "main_arm/ui/main_arm.h"
#include "platform/application.h"
#include "platform/glyph_button.h"
#include "sumarm/ui/sumarm.h"
#include "sumarm/workbook.h"

namespace {

std::vector<QString> shownErrors;
void RecordError(const QString& /*caption*/, const QString& text) {
  shownErrors.push_back(text);
}

struct QuestionSeen {
  QString caption;
  QString text;
  QStringList buttons;
};

class ClosingTest : public testing::Test {
 protected:
  void SetUp() override {
    shownErrors.clear();
    previousSink_ = platform::SetErrorSink(RecordError);
    TSumarm_Form::SetFileDialogHook([this](QFileDialog&) {
      const QString path = chosenPaths_.empty() ? QString() : chosenPaths_.front();
      if (!chosenPaths_.empty())
        chosenPaths_.erase(chosenPaths_.begin());
      ++dialogs_;
      return path;
    });
    folder_ = std::filesystem::temp_directory_path() /
              ("closing_test_" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    windows_.emplace(app::CreateWindows());
  }
  void TearDown() override {
    windows_.reset();  // its destructor takes the windows in their order
    TSumarm_Form::SetFileDialogHook({});
    platform::SetErrorSink(previousSink_);
    std::filesystem::remove_all(folder_);
  }

  TForm1& main() { return *windows_->Form1; }
  TSumarm_Form& specification() { return *windows_->Sumarm_Form; }

  static void Click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      at.isNull() ? widget->rect().center() : at);
  }

  // Opens the specification window with its button, clicks the cell and types the text
  // with Enter, as a person does.
  void TypeIntoSheet(int col, int row, const QString& text) {
    Click(main().BitBtn12);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&specification()));
    grid::ui::GridWidget* grid = specification().StringGrid1;
    Click(grid->viewport(), grid->cellRect(col, row).center());
    // Key by key to whatever has the focus: the first key opens the cell's editor.
    for (const QChar character : text)
      QTest::keyClicks(QApplication::focusWidget(), QString(character));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(specification().sheet().cell(col, row), text.toStdString());
  }

  // Answers the next message box with `answer` once it is up.
  void AnswerNextQuestion(std::function<void(QMessageBox&)> answer) {
    auto* poll = new QTimer(&main());
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible())
        return;
      QuestionSeen seen{box->windowTitle(), box->text(), {}};
      for (QAbstractButton* button : box->buttons())
        seen.buttons.push_back(button->text());
      questions_.push_back(seen);
      poll->stop();
      poll->deleteLater();
      answer(*box);
    });
    poll->start();
  }

  static std::function<void(QMessageBox&)> ClickButton(const QString& caption) {
    return [caption](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons()) {
        if (button->text() == caption) {
          Click(button);
          return;
        }
      }
      ADD_FAILURE() << "no button " << caption.toStdString();
    };
  }

  static std::function<void(QMessageBox&)> PressKey(Qt::Key key) {
    return [key](QMessageBox& box) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr && box.isAncestorOf(focus) ? focus : &box, key);
    };
  }

  // Runs `steps` inside the event loop and returns the loop's exit code: 0 when the program
  // ended, 1 when it still ran after `steps` and a grace period.
  int Run(std::function<void()> steps) {
    QTimer::singleShot(0, &main(), [this, steps] {
      steps();
      QTimer::singleShot(3000, &main(), [] { QCoreApplication::exit(1); });
    });
    return QApplication::exec();
  }

  platform::ErrorSink previousSink_ = nullptr;
  std::filesystem::path folder_;
  std::vector<QString> chosenPaths_;
  int dialogs_ = 0;
  std::vector<QuestionSeen> questions_;
  std::optional<app::Windows> windows_;
};

const QString kQuestion =
    QStringLiteral("Спецификацията има незаписани промени.\nДа бъдат ли записани преди изход?");
const QStringList kButtons = {QStringLiteral("Запис"), QStringLiteral("Без запис"),
                              QStringLiteral("Отказ")};

TEST_F(ClosingTest, NothingUnsavedClosesAtOnceWithoutAQuestion) {
  const int code = Run([this] {
    // Only looking around: opening the window and moving the current cell change nothing.
    Click(main().BitBtn12);
    grid::ui::GridWidget* grid = specification().StringGrid1;
    Click(grid->viewport(), grid->cellRect(3, 1).center());
    AnswerNextQuestion(ClickButton(kButtons[2]));
    Click(main().BitBtn5);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(questions_.empty());
}

TEST_F(ClosingTest, CancelKeepsRunningThenDiscardEnds) {
  const int code = Run([this] {
    TypeIntoSheet(2, 1, QStringLiteral("4.5"));
    AnswerNextQuestion(PressKey(Qt::Key_Escape));
    Click(main().BitBtn5);
    EXPECT_TRUE(main().isVisible()) << "Escape cancels the closing";
    EXPECT_TRUE(specification().isVisible());
    // Closing the specification window only hides it, with nothing asked.
    Click(specification().BitBtn2);
    EXPECT_FALSE(specification().isVisible());
    EXPECT_EQ(questions_.size(), 1u);
    AnswerNextQuestion(ClickButton(kButtons[1]));
    Click(main().BitBtn5);
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(questions_.size(), 2u);
  EXPECT_EQ(questions_[0].caption, QStringLiteral("Спецификация"));
  EXPECT_EQ(questions_[0].text, kQuestion);
  EXPECT_EQ(questions_[0].buttons.size(), 3);
  for (const QString& button : kButtons)
    EXPECT_TRUE(questions_[0].buttons.contains(button)) << button.toStdString();
  EXPECT_EQ(dialogs_, 0) << "no save was offered a file";
}

TEST_F(ClosingTest, EnterSavesAndThenEnds) {
  const QString path = QString::fromStdString((folder_ / "spec.xls").string());
  chosenPaths_ = {path};
  const int code = Run([this] {
    TypeIntoSheet(2, 1, QStringLiteral("4.5"));
    AnswerNextQuestion(PressKey(Qt::Key_Return));
    Click(main().BitBtn5);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_TRUE(shownErrors.empty());
  grid::CellGrid loaded(7, 3, 0, 1);
  sumarm::LoadWorkbook(loaded, path.toStdString(), {U'.', U',', "$"});
  EXPECT_EQ(loaded.cell(2, 1), "4.5");
}

TEST_F(ClosingTest, CancelledOrFailedSaveKeepsRunning) {
  const QString missingFolder = QString::fromStdString((folder_ / "no/such/spec.xls").string());
  const QString path = QString::fromStdString((folder_ / "spec.xls").string());
  chosenPaths_ = {QString(), missingFolder, path};
  const int code = Run([this] {
    TypeIntoSheet(2, 1, QStringLiteral("4.5"));
    // The file dialog cancelled.
    AnswerNextQuestion(ClickButton(kButtons[0]));
    Click(main().BitBtn5);
    EXPECT_TRUE(main().isVisible());
    // The save fails: the error is shown and the program runs on.
    AnswerNextQuestion(ClickButton(kButtons[0]));
    Click(main().BitBtn5);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(shownErrors.size(), 1u);
    // Saved with the window's own button: closing is immediate again.
    Click(specification().Save_BitBtn);
    Click(main().BitBtn5);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_EQ(dialogs_, 3);
  ASSERT_EQ(shownErrors.size(), 1u);
  EXPECT_TRUE(shownErrors[0].startsWith(QStringLiteral("Cannot save ") + missingFolder +
                                        QStringLiteral(": its folder does not exist")))
      << shownErrors[0].toStdString();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "spec.xls"));
}

}  // namespace
