// The application object. Every control reaches its handler through Bind(), so no exception
// should ever reach Qt's event dispatch; notify() is the safety net for one that still does
// (an overridden event handler, say), so that it is shown instead of ending the program.
#pragma once

#include <QApplication>

namespace platform {

class GuardedApplication : public QApplication {
  Q_OBJECT

 public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
