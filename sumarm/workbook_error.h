#pragma once

#include <stdexcept>
#include <string>

namespace sumarm {

// A save or load that failed. The message names the file and the reason; a failed save leaves
// any file at the path as it was, a failed load leaves the sheet as it was.
class WorkbookError : public std::runtime_error {
 public:
  explicit WorkbookError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace sumarm
