// Putting a workbook's bytes on disk and taking them off it, with the file system's faults
// told in plain words. Every failure is a WorkbookError whose message starts "Cannot save
// <path>: " or "Cannot load <path>: ", says what is wrong and what to do, and may add the
// technical detail as a second sentence.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sumarm/workbook_error.h"
#include "xls/error.h"

namespace sumarm {

// The largest file taken for a workbook: 2 GB, the limit of the Excel 97-2003 file format
// (a compound file with 512-byte sectors).
inline constexpr std::uint64_t kMaxWorkbookFileBytes = std::uint64_t{1} << 31;

// Short names of the temporary files a save may leave after a crash where the platform
// cannot create an unnamed one: ".~tessaro-" followed by 8 hex digits and ".tmp", in the
// folder of the file saved.
inline constexpr const char* kTemporaryNamePrefix = ".~tessaro-";
inline constexpr const char* kTemporaryNameSuffix = ".tmp";

// Replaces the file at `utf8Path` by `bytes`, or creates it.
//
// A symbolic link (relative or chained) is followed and the file it names replaced, in that
// file's folder, so the link stays; a dangling link gets the file it names created. A target
// that is not a regular file (a folder, a FIFO, a device), a read-only file or one the user
// may not write is refused before anything is written, and never touched; root is held to
// the file's mode bits too (a file no one may write is refused). The bytes go to an unnamed
// file in the target's folder where the platform has them (Linux O_TMPFILE), otherwise to a
// short temporary name (above); the file is flushed to disk, given the old file's mode (and
// owner, where allowed) and only then takes the target's place. A failure or a crash leaves
// the old file as it was.
void ReplaceFile(const std::string& utf8Path, std::span<const std::uint8_t> bytes);

// The bytes of the workbook file at `utf8Path`. Only a regular file is opened, without
// blocking (a FIFO or a device is refused, also behind a symbolic link); exactly the size it
// has when opened is read, at most kMaxWorkbookFileBytes. The first bytes are identified
// before the rest is read: text (CSV), a web page, an .xlsx workbook or an old Excel file is
// refused at once with a message saying so.
std::vector<std::uint8_t> ReadWorkbookFile(const std::string& utf8Path);

// The plain-words message for a workbook file whose bytes the codec refused: what the file
// seems to be and what to do, then the codec's message as the technical detail.
std::string LoadFailureMessage(const std::string& utf8Path, const xls::XlsError& codecError);

}  // namespace sumarm
