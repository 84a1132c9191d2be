#pragma once

// Writing a one-sheet Excel 97-2003 workbook.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "xls/workbook.h"

namespace xls {

// The BIFF8 "Workbook" stream for the sheet.
std::vector<std::uint8_t> WriteWorkbookStream(const Worksheet& sheet);
// The complete .xls file: the workbook stream inside a compound file.
std::vector<std::uint8_t> WriteWorkbook(const Worksheet& sheet);
// Writes the workbook to `path`. The bytes go to a temporary file beside it, which replaces
// the target only after a complete, flushed write; on failure the target is left as it was and
// an XlsError names the path and the reason.
void SaveWorkbookFile(const Worksheet& sheet, const std::filesystem::path& path);

}  // namespace xls
