#pragma once

// Compound file binary format (OLE2 structured storage): the container that holds the BIFF8
// "Workbook" stream. Only streams directly below the root storage are read or written; that is
// all an Excel 97-2003 workbook needs.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xls::cfb {

// The bytes of one stream: a view into the file when the stream's sectors are contiguous
// there, else a view of an assembled copy held in `owned`.
struct StreamBytes {
  std::vector<std::uint8_t> owned;
  std::span<const std::uint8_t> bytes;
};

struct DirectoryEntry {
  std::u16string name;
  std::uint8_t object_type = 0;
  std::uint32_t left_sibling = 0;
  std::uint32_t right_sibling = 0;
  std::uint32_t child = 0;
  std::uint32_t start_sector = 0;
  std::uint64_t size = 0;
};

// Checks the header at the start of a compound file (signature, byte order, version, sector
// sizes) without the rest of the file, so that a caller can refuse a file before reading it
// whole. `head` is the file's first 4096 bytes, or all of a shorter file. Throws XlsError.
void CheckHeader(std::span<const std::uint8_t> head);

// A parsed compound file over bytes the caller keeps alive. The constructor checks the header,
// loads the allocation tables and the directory, and throws XlsError on anything damaged.
class CompoundFile {
 public:
  explicit CompoundFile(std::span<const std::uint8_t> file);

  // Names of the streams directly below the root storage, in directory order.
  std::vector<std::string> StreamNames() const;
  bool HasStream(std::string_view name) const;
  // Throws XlsError if there is no such stream or its chain is damaged.
  StreamBytes ReadStream(std::string_view name) const;

 private:
  std::span<const std::uint8_t> SectorBytes(std::uint32_t sector) const;
  std::vector<std::uint32_t> FollowChain(std::uint32_t start,
                                         const std::vector<std::uint32_t>& table,
                                         std::string_view what) const;
  std::vector<std::uint8_t> ReadRegularChain(std::uint32_t start, std::uint64_t size,
                                             std::string_view what) const;
  void LoadAllocationTable();
  void LoadDirectory();
  std::vector<std::size_t> RootChildren() const;

  std::span<const std::uint8_t> file_;
  std::uint32_t sector_size_ = 512;
  std::uint32_t header_size_ = 512;
  std::uint32_t sector_count_ = 0;
  std::uint32_t fat_sector_count_ = 0;
  std::uint32_t first_directory_sector_ = 0;
  std::uint32_t first_mini_fat_sector_ = 0;
  std::uint32_t mini_fat_sector_count_ = 0;
  std::uint32_t first_difat_sector_ = 0;
  std::uint32_t difat_sector_count_ = 0;
  std::uint16_t major_version_ = 3;
  std::vector<std::uint32_t> fat_;
  std::vector<DirectoryEntry> directory_;
};

struct StreamToWrite {
  std::string name;  // ASCII, at most 31 characters
  std::span<const std::uint8_t> bytes;
};

// Builds a version 3 compound file (512-byte sectors) holding the given streams below the root.
// Streams under 4096 bytes go to the mini stream, as the format requires.
std::vector<std::uint8_t> WriteCompoundFile(std::span<const StreamToWrite> streams);

}  // namespace xls::cfb
