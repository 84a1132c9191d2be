#include "app/startup.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/about.h"
#include "app/command_line.h"
#include "app/pdf_command.h"
#include "main_arm/ui/main_arm.h"
#include "platform/application.h"
#include "platform/guarded_application.h"
#include "platform/locale.h"
#include "platform/splash_screen.h"
#include "resources/artwork.h"
#include "sumarm/ui/sumarm.h"

namespace app {
namespace {

// A window that stays in front of the main window, has no task-bar button of its own and
// never keeps the program running once the main window is closed.
void OwnByMainWindow(QWidget* window, QWidget* mainWindow) {
  if (mainWindow != nullptr && window->parentWidget() != mainWindow) {
    window->setParent(mainWindow, window->windowFlags() | Qt::Window);
  }
  window->setAttribute(Qt::WA_QuitOnClose, false);
}

}  // namespace

Windows::Windows() = default;
Windows::Windows(Windows&&) noexcept = default;
Windows& Windows::operator=(Windows&&) noexcept = default;

Windows::~Windows() {
  // The splash goes with the other windows if the run ends before its timer.
  delete Splash.data();
  // Owned windows first: each is also a child of Form1.
  Sumarm_Form.reset();
  AboutForm.reset();
  Form1.reset();
}

Windows CreateWindows() {
  Windows windows;
  // Shown once Form1's controls exist and before its FormCreate fills the table; returns
  // when the splash is opaque.
  auto showSplash = [&windows] {
    auto* splash = new platform::SplashScreen(resources::SplashPicture());
    windows.Splash = splash;
    splash->showAndFadeIn();
  };

  windows.Form1 = std::make_unique<TForm1>(showSplash);
  TForm1* mainWindow = windows.Form1.get();
  // Its design has it visible: it shows, centred, under the top-most splash.
  mainWindow->show();
  // A window manager keeps the top-most splash above it; without one, stack it by hand.
  if (!windows.Splash.isNull()) {
    windows.Splash->raise();
  }

  windows.AboutForm = std::make_unique<TAboutForm>(mainWindow);
  OwnByMainWindow(windows.AboutForm.get(), mainWindow);

  windows.Sumarm_Form = std::make_unique<TSumarm_Form>(mainWindow);
  OwnByMainWindow(windows.Sumarm_Form.get(), mainWindow);
  windows.Sumarm_Form->setMainWindow(mainWindow, &mainWindow->areaTable());

  mainWindow->setAboutForm(windows.AboutForm.get());
  mainWindow->setSumarmForm(windows.Sumarm_Form.get());
  return windows;
}

Windows StartWindows(const QString& workbook) {
  Windows windows = CreateWindows();
  if (workbook.isEmpty()) {
    return windows;
  }
  TSumarm_Form* form = windows.Sumarm_Form.get();
  platform::Guard([&] {
    form->openWorkbook(workbook);
    form->show();
    form->raise();
    form->activateWindow();
  });
  // The splash stays on top of both windows until it fades out.
  if (!windows.Splash.isNull()) {
    windows.Splash->raise();
  }
  return windows;
}

int GuardEntryPoint(const std::function<void()>& steps) noexcept {
  try {
    try {
      steps();
    } catch (const std::exception& error) {
      platform::ShowException(error);
    } catch (...) {
      // Not an exception class of ours: shown as an error without a text.
      platform::ShowException(std::runtime_error(std::string()));
    }
  } catch (...) {
    // The error box itself failed; the program still ends normally.
  }
  return 0;
}

namespace {

// Writes `text` and returns `status`, or the failure status when the text could not be
// written (a closed or full standard output).
int Print(std::FILE* stream, const QString& text, int status) {
  const QByteArray bytes = text.toLocal8Bit();
  const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()),
                                   stream) == static_cast<std::size_t>(bytes.size());
  return std::fflush(stream) == 0 && written ? status : kExitFailure;
}

}  // namespace

int RunProgram(int& argc, char** argv) {
  const CommandLine command = ParseCommandLine(ArgumentsOf(argc, argv));
  switch (command.action) {
    case CommandLine::Action::ShowHelp:
      return Print(stdout, HelpText(), kExitSuccess);
    case CommandLine::Action::ShowVersion:
      return Print(stdout, VersionText(), kExitSuccess);
    case CommandLine::Action::ReportMistake:
      Print(stderr, MistakeText(command.mistake), kExitUsage);
      return kExitUsage;
    case CommandLine::Action::ExportPdf:
      return RunPdfCommand(argc, argv, command.workbook, command.pdf);
    case CommandLine::Action::Start:
      break;
  }

  std::unique_ptr<platform::GuardedApplication> application;
  try {
    application = std::make_unique<platform::GuardedApplication>(argc, argv);
  } catch (...) {
    // Without an application object there is nothing to show an error with.
    return 0;
  }
  return GuardEntryPoint([&] {
    QApplication::setWindowIcon(resources::WindowIcon());
    // Lets Wayland desktops match the windows to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("org.tessarolite.TessaroLite"));
    platform::WatchLocaleChanges();

    Windows windows = StartWindows(command.workbook);
    // Runs until the main window is closed; the windows go when `windows` does.
    windows.Form1->show();
    QApplication::exec();
  });
}

}  // namespace app
