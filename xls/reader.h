#pragma once

// Reading the first worksheet of an Excel 97-2003 workbook.

#include <cstdint>
#include <filesystem>
#include <span>

#include "xls/workbook.h"

namespace xls {

// Parses a whole .xls file held in memory. Throws XlsError for anything that is not a readable
// BIFF8 workbook (not a compound file, an .xlsx archive, BIFF5 or older, encrypted, damaged).
Worksheet ReadWorkbook(std::span<const std::uint8_t> file);
// Parses a BIFF8 "Workbook" stream.
Worksheet ReadWorkbookStream(std::span<const std::uint8_t> stream);
// Reads the file at `path` into memory and parses it.
Worksheet LoadWorkbookFile(const std::filesystem::path& path);

}  // namespace xls
