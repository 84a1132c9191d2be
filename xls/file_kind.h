#pragma once

// What a file is, told from its first bytes before anything else is read, so that a wrong
// choice of file gets a message in plain words ("this looks like a text file").

#include <cstdint>
#include <span>

namespace xls {

enum class FileKind {
  Empty,
  CompoundFile,  // an OLE2 compound document: an .xls workbook, or a .doc and the like
  ZipArchive,    // .xlsx and other Office Open XML files
  OldBiff,       // a bare BIFF2 to BIFF5 stream: Excel 2.1 to 4.0 worksheets
  WebPage,       // HTML or XML, which some programs save under an .xls name
  Text,          // plain text such as CSV
  Unknown,
};

// How many leading bytes IdentifyFile looks at; fewer are fine for a short file.
inline constexpr std::size_t kIdentifyBytes = 4096;

FileKind IdentifyFile(std::span<const std::uint8_t> head);

}  // namespace xls
