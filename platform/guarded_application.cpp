/*
 * Catches anything thrown while an event is delivered, shows it through HandleException, and
 * reports the event unhandled so dispatch goes on.
 */
#include "platform/guarded_application.h"

#include <exception>

#include "platform/application.h"

namespace platform {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

}  // namespace platform
