/*
 * Tests the platform error display. This covers the full-stop rule of ErrorMessageText, titles
 * taken from the executable name, HandleException, handlers connected through Bind, exceptions
 * escaping an event handler, and the box that ShowException opens. ErrorSinkTest swaps the display
 * for RecordError through SetErrorSink, so messages collect in shown instead of opening a box;
 * TearDown puts the previous sink back. The ShowException tests use the real box and answer it
 * from a zero-delay QTimer. That timer can only fire inside the box's own event loop, so every
 * check in it runs while the box is up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <stdexcept>
#include <vector>

#include "arith/arith.h"
#include "platform/application.h"
#include "platform/splash_screen.h"

namespace {

struct ShownError {
  QString caption;
  QString text;
};
// This is a global because the sink, RecordError, is a free function with no captured state to
// write into.
std::vector<ShownError> shown;

void RecordError(const QString& caption, const QString& text) {
  shown.push_back({caption, text});
}

// Routes the error display into `shown` for the test's duration.
class ErrorSinkTest : public testing::Test {
 protected:
  // Clearing first keeps entries from earlier tests out of the counts. SetErrorSink hands back the
  // sink it replaces, which TearDown restores.
  void SetUp() override {
    shown.clear();
    previous_ = platform::SetErrorSink(RecordError);
  }
  void TearDown() override { platform::SetErrorSink(previous_); }

 private:
  platform::ErrorSink previous_ = nullptr;
};

// A full stop is added only when the last character's code is above the period's (46). So '?' (63)
// and '/' (47) get one, while '!', ')', '\'' and a trailing blank do not. Non-ASCII letters count
// as above, and an empty message stays empty.
TEST(ErrorMessageText, AppendsFullStopAfterCodesAbovePeriod) {
  struct Case {
    const char* name;
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {"letter", "Floating point overflow", "Floating point overflow."},
      {"digit", "Error 42", "Error 42."},
      {"period", "Done.", "Done."},
      {"exclamation mark", "Stop!", "Stop!"},
      {"closing parenthesis", "bad value (x)", "bad value (x)"},
      {"blank", "\xd0\x9d\xd0\xb5\xd0\xb2\xd0\xb0\xd0\xbb\xd0\xb8\xd0\xb4\xd0\xbd\xd0\xb0. ",
       "\xd0\x9d\xd0\xb5\xd0\xb2\xd0\xb0\xd0\xbb\xd0\xb8\xd0\xb4\xd0\xbd\xd0\xb0. "},
      {"question mark", "File exists. Overwrite?", "File exists. Overwrite?."},
      {"quote (39, below the period)", "'abc' is not valid'", "'abc' is not valid'"},
      {"slash (47, just above)", "a/", "a/."},
      {"Cyrillic letter", "\xd0\x93\xd1\x80\xd0\xb5\xd1\x88\xd0\xba\xd0\xb0",
       "\xd0\x93\xd1\x80\xd0\xb5\xd1\x88\xd0\xba\xd0\xb0."},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ErrorMessageText(c.message), c.shown) << c.name;
  }
}

// The title is the file name without its directory, cut at the first period, with every character
// after the first lower-cased. ".hidden" therefore gives an empty title.
TEST(TitleFromExecutableName, NameUpToFirstPeriodWithTailInLowerCase) {
  struct Case {
    QString file;
    QString title;
  };
  const Case cases[] = {
      {"tessarolite.exe", "tessarolite"},
      {"TessaroLite.exe", "Tessarolite"},
      {"TESSARO.LITE.EXE", "Tessaro"},
      {"/usr/local/bin/tessarolite", "tessarolite"},
      {"C:/Program Files/Tessaro/TessaroLite.exe", "Tessarolite"},
      {QString::fromUtf8("\xd0\x90\xd0\xa0\xd0\x9c.exe"),
       QString::fromUtf8("\xd0\x90\xd1\x80\xd0\xbc")},
      {"x", "x"},
      {".hidden", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::TitleFromExecutableName(c.file), c.title) << c.file.toStdString();
  }
}

// This holds only while the test binary is named platform_tests.
TEST(ApplicationTitle, ComesFromTheRunningExecutable) {
  EXPECT_EQ(platform::ApplicationTitle(), QString("platform_tests"));
}

// EAbort is dropped silently. arith::Exception and std::exception messages pass through
// ErrorMessageText, and a thrown non-exception value still shows a box with empty text. Every
// caption is ApplicationTitle().
TEST_F(ErrorSinkTest, HandleExceptionShowsOrDropsByKind) {
  platform::HandleException(std::make_exception_ptr(arith::EAbort()));
  EXPECT_TRUE(shown.empty()) << "a silent abort shows nothing";

  platform::HandleException(std::make_exception_ptr(arith::Exception("Floating point overflow")));
  platform::HandleException(std::make_exception_ptr(std::runtime_error("Overwrite?")));
  platform::HandleException(std::make_exception_ptr(42));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Floating point overflow.");
  EXPECT_EQ(shown[1].text, "Overwrite?.");
  EXPECT_EQ(shown[2].text, "") << "an object that is no exception shows an empty box";
  for (const ShownError& error : shown) {
    EXPECT_EQ(error.caption, platform::ApplicationTitle());
  }
}

// Both clicks reach the handler and each one records an error. So the throw from the first click
// did not break the connection.
TEST_F(ErrorSinkTest, BindShowsWhatEscapesAHandlerAndKeepsTheConnection) {
  QPushButton button;
  int clicks = 0;
  platform::Bind(&button, &QPushButton::clicked, &button, [&] {
    ++clicks;
    throw std::runtime_error("Handler failed");
  });
  button.click();
  button.click();
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Handler failed.");
}

// The first handler takes the signal's int, and the second takes none, yet both run for each
// setValue. The EAbort thrown at value 3 adds nothing to shown.
TEST_F(ErrorSinkTest, BindPassesTheSignalArgumentsTheHandlerTakes) {
  QSpinBox spin;
  std::vector<int> values;
  platform::Bind(&spin, &QSpinBox::valueChanged, &spin, [&](int value) {
    values.push_back(value);
    if (value == 3) {
      throw arith::EAbort();
    }
  });
  int withoutArguments = 0;
  platform::Bind(&spin, &QSpinBox::valueChanged, &spin, [&] { ++withoutArguments; });
  spin.setValue(2);
  spin.setValue(3);
  EXPECT_EQ(values, (std::vector<int>{2, 3}));
  EXPECT_EQ(withoutArguments, 2);
  EXPECT_TRUE(shown.empty());
}

// An exception thrown from an event handler that is not connected through Bind still ends at
// the error display instead of crossing Qt's event dispatch.
class ThrowingWidget : public QWidget {
 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) {
      throw std::runtime_error("Event failed");
    }
    return QWidget::event(event);
  }
};

// The event is sent directly to the widget, with no Bind involved. The single entry in shown
// proves that the running application intercepted the throw during dispatch.
TEST_F(ErrorSinkTest, ApplicationCatchesWhatEscapesAnEventHandler) {
  ThrowingWidget widget;
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&widget, &event);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Event failed.");
}

// ShowException blocks until the box is answered. The timer callback inspects the box from inside
// its modal loop and clicks the only button, so inspected proves the box was really up.
TEST(ShowException, ShowsAnApplicationModalCriticalBoxWithOneOk) {
  bool inspected = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    inspected = true;
    EXPECT_EQ(box->windowTitle(), platform::ApplicationTitle());
    EXPECT_EQ(box->text(), QString::fromUtf8("'x' is not a valid floating point value."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
    box->buttons().front()->click();
  });
  platform::ShowException(std::runtime_error("'x' is not a valid floating point value"));
  EXPECT_TRUE(inspected);
}

TEST(ShowException, BoxSurvivesTheSplashGoingWhileItIsUp) {
  // An error in the main window's creation handler comes up while the splash shows; the
  // splash's timer may destroy it before the box is answered.
  QPointer<platform::SplashScreen> splash = new platform::SplashScreen();
  // A no-op sleep keeps the fade-in and fade-out from pausing the test.
  splash->setSleepFunction([](int) {});
  splash->showAndFadeIn();
  splash->activateWindow();
  bool answered = false;
  QTimer::singleShot(0, [&] {
    splash->fadeOutAndClose();
    // Delivering pending DeferredDelete events destroys the splash now, while the box is still
    // open. The QPointer then reads null, and the box must still be the active modal widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    answered = true;
    box->button(QMessageBox::Ok)->click();
  });
  platform::ShowException(std::runtime_error("FormCreate failed"));
  EXPECT_TRUE(answered);
}

}  // namespace
