#pragma once

#include <stdexcept>
#include <string>

namespace xls {

// What kind of trouble a file has, so that the caller can say it in plain words before the
// technical message.
enum class Problem {
  Damaged,       // inconsistent content
  Truncated,     // the file or a stream ends before its content does
  NotAWorkbook,  // another kind of file
  OldVersion,    // Excel 5.0/95 (BIFF5) or older
  Encrypted,     // password-protected
};

// Every failure of the workbook codec: damaged, unsupported or oversized content. The message
// names the thing, what was expected and what was found.
class XlsError : public std::runtime_error {
 public:
  explicit XlsError(const std::string& message, Problem problem = Problem::Damaged)
      : std::runtime_error(message), problem_(problem) {}
  Problem problem() const { return problem_; }

 private:
  Problem problem_;
};

}  // namespace xls
