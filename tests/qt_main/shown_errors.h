// Error boxes of the widget tests: the application's error display records into a list
// instead of blocking the test in a modal box.
#pragma once

#include <QString>
#include <vector>

#include "platform/application.h"

namespace platform::testing_support {

// The texts the error display was given, oldest first.
inline std::vector<QString>& ShownErrors() {
  static std::vector<QString> errors;
  return errors;
}

// While it lives, errors go to ShownErrors(), emptied at its start; the sink before it comes
// back at its end. A fixture keeps one as a member.
class RecordShownErrors {
 public:
  RecordShownErrors() : previous_(SetErrorSink(&Record)) { ShownErrors().clear(); }
  ~RecordShownErrors() { SetErrorSink(previous_); }
  RecordShownErrors(const RecordShownErrors&) = delete;
  RecordShownErrors& operator=(const RecordShownErrors&) = delete;

 private:
  static void Record(const QString& /*caption*/, const QString& text) {
    ShownErrors().push_back(text);
  }

  ErrorSink previous_;
};

}  // namespace platform::testing_support
