#pragma once

// Constants of the compound file binary format, named as the format names them.

#include <array>
#include <cstdint>

namespace xls::cfb {

inline constexpr std::array<std::uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0,
                                                           0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;  // MAXREGSECT
inline constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;       // DIFSECT
inline constexpr std::uint32_t kFatSector = 0xFFFFFFFD;         // FATSECT
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;        // ENDOFCHAIN
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;        // FREESECT
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;          // NOSTREAM

inline constexpr std::uint16_t kMinorVersion = 0x003E;
inline constexpr std::uint16_t kByteOrderMark = 0xFFFE;
inline constexpr std::uint32_t kMiniSectorSize = 64;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;
inline constexpr std::uint32_t kHeaderDifatEntries = 109;
inline constexpr std::uint32_t kDirectoryEntrySize = 128;

inline constexpr std::uint8_t kObjectUnknown = 0;
inline constexpr std::uint8_t kObjectStorage = 1;
inline constexpr std::uint8_t kObjectStream = 2;
inline constexpr std::uint8_t kObjectRoot = 5;
inline constexpr std::uint8_t kColorRed = 0;
inline constexpr std::uint8_t kColorBlack = 1;

// Header, in byte order: signature (8), CLSID (16), minor version (2), major version (2),
// byte order (2), sector shift (2), mini sector shift (2), reserved (6), directory sector count
// (4), FAT sector count (4), first directory sector (4), transaction signature (4), mini stream
// cutoff (4), first mini FAT sector (4), mini FAT sector count (4), first DIFAT sector (4),
// DIFAT sector count (4), DIFAT (109 x 4).
namespace header {
inline constexpr std::size_t kMinorVersion = 24;
inline constexpr std::size_t kMajorVersion = 26;
inline constexpr std::size_t kByteOrder = 28;
inline constexpr std::size_t kSectorShift = 30;
inline constexpr std::size_t kMiniSectorShift = 32;
inline constexpr std::size_t kDirectorySectorCount = 40;
inline constexpr std::size_t kFatSectorCount = 44;
inline constexpr std::size_t kFirstDirectorySector = 48;
inline constexpr std::size_t kMiniStreamCutoff = 56;
inline constexpr std::size_t kFirstMiniFatSector = 60;
inline constexpr std::size_t kMiniFatSectorCount = 64;
inline constexpr std::size_t kFirstDifatSector = 68;
inline constexpr std::size_t kDifatSectorCount = 72;
inline constexpr std::size_t kDifat = 76;
inline constexpr std::size_t kSize = 512;
}  // namespace header

// Directory entry, in byte order: name (64, UTF-16LE with terminator), name length in bytes
// (2), object type (1), colour (1), left sibling (4), right sibling (4), child (4), CLSID (16),
// state bits (4), creation time (8), modified time (8), starting sector (4), stream size (8).
namespace entry {
inline constexpr std::size_t kNameLength = 64;
inline constexpr std::size_t kObjectType = 66;
inline constexpr std::size_t kColor = 67;
inline constexpr std::size_t kLeftSibling = 68;
inline constexpr std::size_t kRightSibling = 72;
inline constexpr std::size_t kChild = 76;
inline constexpr std::size_t kStartSector = 116;
inline constexpr std::size_t kStreamSize = 120;
}  // namespace entry

}  // namespace xls::cfb
