#pragma once

#include <stdexcept>
#include <string>

namespace xls {

// Every failure of the workbook codec: damaged, unsupported or oversized content. The message
// names the thing, what was expected and what was found.
class XlsError : public std::runtime_error {
 public:
  explicit XlsError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace xls
