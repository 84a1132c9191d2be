// The program's start-up: the three windows in their fixed order, the splash, the event loop
// and the last-resort error display around all of it.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class TForm1;
class TAboutForm;
class TSumarm_Form;

namespace platform {
class SplashScreen;
}

namespace app {

// The windows of a run, in creation order. They live until the run ends; the splash goes
// earlier, on its own timer.
struct Windows {
  Windows();
  Windows(Windows&&) noexcept;
  Windows& operator=(Windows&&) noexcept;
  ~Windows();

  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<TAboutForm> AboutForm;
  std::unique_ptr<TSumarm_Form> Sumarm_Form;
  QPointer<platform::SplashScreen> Splash;
};

// Creates Form1 (which shows and fades in the splash once its controls exist, then fills its
// table), then AboutForm, then Sumarm_Form, and hands the other two to Form1. An exception
// from a window's construction propagates: the windows not yet created are never created.
Windows CreateWindows();

// CreateWindows, then, given a `workbook`, the command line's file: it is loaded into the
// specification window, which is shown over the main window. A workbook that cannot be loaded
// is shown by the error display; the specification window then stays hidden and the run goes
// on as usual.
Windows StartWindows(const QString& workbook);

// Runs `steps` and returns 0 whatever happens: an exception escaping them is shown in the
// error box (a thrown object that is no std::exception as an empty message).
int GuardEntryPoint(const std::function<void()>& steps) noexcept;

// The entry point. Reads the command line first: --help, --version and a wrong command line
// answer on the terminal without an application object; --pdf exports without a window.
// Otherwise application object, windows, event loop, and 0 whatever happens.
int RunProgram(int& argc, char** argv);

}  // namespace app
