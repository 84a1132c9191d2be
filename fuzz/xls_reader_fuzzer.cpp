// Feeds arbitrary bytes to the file identification and to the workbook reader: a compound
// file when the input starts with its signature, else a bare BIFF8 workbook stream. Only XlsError
// may come out; anything else (another exception, a crash, a sanitizer report, a hang, runaway
// memory) is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "xls/file_kind.h"
#include "xls/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const xls::FileKind kind = xls::IdentifyFile(bytes.first(std::min(size, xls::kIdentifyBytes)));
  const bool compound =
      size >= 4 && data[0] == 0xD0 && data[1] == 0xCF && data[2] == 0x11 && data[3] == 0xE0;
  try {
    const xls::Worksheet sheet =
        compound ? xls::ReadWorkbook(bytes) : xls::ReadWorkbookStream(bytes);
    // Touch everything a caller would read.
    std::size_t sum = sheet.UsedSize().rows + sheet.name.size() + static_cast<std::size_t>(kind);
    for (std::size_t i = 0; i < sheet.CellCount(); ++i) {
      const xls::CellView cell = sheet.CellAt(i);
      sum += cell.Text().size() + sheet.Style(cell.Style()).number_format.size();
      if (cell.Kind() == xls::CellKind::Formula)
        sum += cell.Formula().rgce.size();
    }
    if (sum == 1)
      return 0;
  } catch (const xls::XlsError&) {
  }
  return 0;
}
