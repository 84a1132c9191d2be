#pragma once

// Writing a one-sheet Excel 97-2003 workbook.

#include <cstdint>
#include <vector>

#include "xls/workbook.h"

namespace xls {

// The BIFF8 "Workbook" stream for the sheet.
std::vector<std::uint8_t> WriteWorkbookStream(const Worksheet& sheet);
// The complete .xls file: the workbook stream inside a compound file. Putting it on disk safely
// (a flushed temporary file renamed over the target) is sumarm::SaveWorkbook's work.
std::vector<std::uint8_t> WriteWorkbook(const Worksheet& sheet);

}  // namespace xls
