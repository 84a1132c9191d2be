/*
 * Tests start-up: the entry-point guard that shows any escaping exception yet returns 0, the
 * creation of the main, about and specification windows with their ownership and visibility, and
 * the splash screen's lifetime. Each test swaps the platform error sink for RecordError in SetUp
 * and restores the previous sink in TearDown, so messages land in the shared vector `shown`
 * instead of on screen. The event-loop tests schedule their actions with zero-delay timers. A
 * 20-second timer exits with 1, so a loop that never ends fails the test.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <stdexcept>
#include <vector>

#include "app/about.h"
#include "arith/arith.h"
#include "main_arm/ui/main_arm.h"
#include "platform/application.h"
#include "platform/splash_screen.h"
#include "sumarm/ui/sumarm.h"

namespace {

// Collects the text of every message shown. SetUp clears it, so one test never sees another's
// messages.
std::vector<QString> shown;
void RecordError(const QString& /*caption*/, const QString& text) {
  shown.push_back(text);
}

class StartupTest : public testing::Test {
 protected:
  void SetUp() override {
    shown.clear();
    // Keeps the sink that was installed before, so TearDown can put it back. Without that, later
    // tests would still write into this vector.
    previous_ = platform::SetErrorSink(RecordError);
  }
  void TearDown() override { platform::SetErrorSink(previous_); }

 private:
  platform::ErrorSink previous_ = nullptr;
};

// GuardEntryPoint runs the callable and returns 0 whether it finishes or throws; only a throw adds
// a message.
TEST_F(StartupTest, EntryPointShowsWhatEscapesAndStillReturnsZero) {
  EXPECT_EQ(app::GuardEntryPoint([] {}), 0);
  EXPECT_TRUE(shown.empty());

  // Three failing entry points in a row. The vector checked below lists their messages in the same
  // order, the last one empty because an int carries no text.
  EXPECT_EQ(app::GuardEntryPoint([] { throw std::runtime_error("Start-up failed"); }), 0);
  EXPECT_EQ(app::GuardEntryPoint([] { throw arith::EAbort(); }), 0);
  EXPECT_EQ(app::GuardEntryPoint([] { throw 7; }), 0);
  EXPECT_EQ(shown, (std::vector<QString>{"Start-up failed.", "Operation aborted.", ""}))
      << "at the entry point even a silent abort is shown; a non-exception as an empty box";
}

// Counts non-empty cells by walking every row and column; cell takes the column first, then the
// row.
int FilledCells(const grid::CellGrid& grid) {
  int filled = 0;
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int col = 0; col < grid.colCount(); ++col) {
      filled += grid.cell(col, row).empty() ? 0 : 1;
    }
  }
  return filled;
}

TEST_F(StartupTest, CreatesTheThreeWindowsInOrderWithOnlyTheMainWindowShown) {
  QPointer<platform::SplashScreen> splash;
  {
    app::Windows windows = app::CreateWindows();
    ASSERT_NE(windows.Form1, nullptr);
    ASSERT_NE(windows.AboutForm, nullptr);
    ASSERT_NE(windows.Sumarm_Form, nullptr);
    // The free Sumarm_Form pointer must refer to the same window that the returned struct owns.
    EXPECT_EQ(Sumarm_Form, windows.Sumarm_Form.get());

    EXPECT_TRUE(windows.Form1->isVisible());
    EXPECT_GT(FilledCells(windows.Form1->areaTable()), 144) << "FormCreate filled the table";
    EXPECT_FALSE(windows.AboutForm->isVisible());
    EXPECT_FALSE(windows.Sumarm_Form->isVisible());
    EXPECT_FALSE(FilledCells(windows.Sumarm_Form->sheet()) == 0) << "its header row is written";

    // Owned by the main window: in front of it, no task-bar button, never keeping the
    // program alive.
    for (QWidget* owned : {static_cast<QWidget*>(windows.AboutForm.get()),
                           static_cast<QWidget*>(windows.Sumarm_Form.get())}) {
      EXPECT_EQ(owned->parentWidget(), windows.Form1.get());
      EXPECT_TRUE(owned->isWindow());
      EXPECT_FALSE(owned->testAttribute(Qt::WA_QuitOnClose));
    }

    // The splash faded in while Form1 was being built and now waits for its timer.
    splash = windows.Splash;
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->opacity(), 255);
    EXPECT_TRUE(splash->closeTimerActive());
    EXPECT_EQ(splash->size(), QSize(249, 343));
    EXPECT_TRUE(shown.empty());
  }
  // Leaving the brace destroys the Windows value, and the QPointer going null shows the splash was
  // deleted along with it.
  EXPECT_TRUE(splash.isNull()) << "a run that ends early takes the splash with it";
}

TEST_F(StartupTest, ClosingTheMainWindowEndsTheRunWhileTheSpecificationWindowIsOpen) {
  app::Windows windows = app::CreateWindows();
  // Runs once the loop starts: BitBtn12Click opens the specification window, then BitBtn5Click
  // closes Form1. exec returning 0 shows the run ends even though Sumarm_Form is still visible.
  QTimer::singleShot(0, [&] {
    windows.Form1->BitBtn12Click();
    EXPECT_TRUE(windows.Sumarm_Form->isVisible());
    windows.Form1->BitBtn5Click();
  });
  // Fails the test instead of hanging it if the loop never ends.
  QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(StartupTest, SplashFadesOutOnItsTimerWhileTheProgramRuns) {
  app::Windows windows = app::CreateWindows();
  QTimer::singleShot(0, [&] {
    // The close timer ticks from the event loop, about a second after the fade-in.
    QObject::connect(windows.Splash.data(), &QObject::destroyed, [&] { windows.Form1->close(); });
  });
  QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
  // The QPointer is null after exec, so the splash was deleted on its own timer while Form1 was
  // still alive.
  EXPECT_TRUE(windows.Splash.isNull());
  EXPECT_TRUE(windows.Form1 != nullptr);
}

}  // namespace
