/*
 * Reads a compound file held in memory and hands out its root-level streams. CheckHeader checks
 * the fixed header. The constructor then derives the sector count from the file size, builds the
 * FAT from the sector lists in the header and the DIFAT chain, and reads the directory through
 * that FAT, so LoadAllocationTable must run before LoadDirectory. Stream lookups walk the root's
 * children through RootChildren and match names without regard to letter case. ReadStream returns
 * a direct view of the file for a large stream stored in one run; otherwise it returns a copy
 * built from regular sectors or, below 4096 bytes, from mini sectors inside the root entry's
 * stream.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "xls/byte_io.h"
#include "xls/compound_file.h"
#include "xls/compound_file_format.h"
#include "xls/error.h"
#include "xls/message.h"

namespace xls::cfb {
namespace {

// Formats up to the first eight bytes as spaced hex for error messages, e.g. bytes 41 42 give "41
// 42"; buffer holds one space, two digits and the terminator.
std::string SignatureText(std::span<const std::uint8_t> file) {
  std::string text;
  for (std::size_t i = 0; i < 8 && i < file.size(); ++i) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%s%02X", i == 0 ? "" : " ", file[i]);
    text += buffer;
  }
  return text;
}

// Non-ASCII code units become '?', so the result is plain ASCII rather than a full UTF-8
// conversion.
std::string Utf8Name(const std::u16string& name) {
  std::string text;
  for (char16_t c : name)
    text += c < 0x80 ? static_cast<char>(c) : '?';
  return text;
}

// Directory names compare without regard to letter case (simple ASCII folding is enough for
// the stream names a workbook uses).
bool SameName(const std::u16string& a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  // Example: the directory name u"WORKBOOK" matches "Workbook" because both sides fold a to z to
  // upper case; other units compare by value, with each byte of b taken as a code unit.
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i];
    char16_t y = static_cast<unsigned char>(b[i]);
    if (x >= u'a' && x <= u'z')
      x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z')
      y = static_cast<char16_t>(y - 32);
    if (x != y)
      return false;
  }
  return true;
}

}  // namespace

void CheckHeader(std::span<const std::uint8_t> file) {
  // The ZIP signature is tested first so that an .xlsx file gets its own message rather than a raw
  // dump of its signature.
  if (file.size() >= 4 && file[0] == 'P' && file[1] == 'K' && file[2] == 3 && file[3] == 4) {
    throw XlsError(
        "Compound file signature: expected D0 CF 11 E0 A1 B1 1A E1, found a ZIP archive "
        "(50 4B 03 04), as in an .xlsx workbook",
        Problem::NotAWorkbook);
  }
  // The signature is checked before the size, so a short file that is not a compound file is
  // reported as not a workbook rather than as truncated.
  if (file.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    throw XlsError("Compound file signature: expected D0 CF 11 E0 A1 B1 1A E1, found " +
                       (file.empty() ? std::string("an empty file") : SignatureText(file)),
                   Problem::NotAWorkbook);
  }
  if (file.size() < header::kSize) {
    throw XlsError("Compound file header: expected 512 bytes, found " + std::to_string(file.size()),
                   Problem::Truncated);
  }
  const std::uint8_t* h = file.data();
  if (LoadU16(h + header::kByteOrder) != kByteOrderMark) {
    throw XlsError("Compound file byte order: expected 0xFFFE, found " +
                   Hex(LoadU16(h + header::kByteOrder)));
  }
  const std::uint16_t major_version = LoadU16(h + header::kMajorVersion);
  const std::uint16_t sector_shift = LoadU16(h + header::kSectorShift);
  std::size_t header_size = 0;
  // Only two pairings are accepted: version 3 with 512-byte sectors and a 512-byte header, and
  // version 4 with 4096-byte sectors, whose header takes up the whole first 4096-byte block.
  if (major_version == 3 && sector_shift == 9) {
    header_size = 512;
  } else if (major_version == 4 && sector_shift == 12) {
    header_size = 4096;
  } else {
    throw XlsError(
        "Compound file version: expected 3 with sector shift 9 or 4 with sector shift "
        "12, found " +
        std::to_string(major_version) + " with sector shift " + std::to_string(sector_shift));
  }
  if (LoadU16(h + header::kMiniSectorShift) != 6) {
    throw XlsError("Compound file mini sector shift: expected 6, found " +
                   std::to_string(LoadU16(h + header::kMiniSectorShift)));
  }
  if (LoadU32(h + header::kMiniStreamCutoff) != kMiniStreamCutoff) {
    throw XlsError("Compound file mini stream cutoff: expected 4096, found " +
                   std::to_string(LoadU32(h + header::kMiniStreamCutoff)));
  }
  // This check comes last because the header size depends on the version; a version 4 head must
  // supply 4096 bytes.
  if (file.size() < header_size) {
    throw XlsError("Compound file header: expected " + std::to_string(header_size) +
                       " bytes, found " + std::to_string(file.size()),
                   Problem::Truncated);
  }
}

CompoundFile::CompoundFile(std::span<const std::uint8_t> file) : file_(file) {
  CheckHeader(file);
  const std::uint8_t* h = file.data();
  major_version_ = LoadU16(h + header::kMajorVersion);
  sector_size_ = major_version_ == 3 ? 512 : 4096;
  // Sector 0 begins right after the header block, so header_size_ equals the sector size. For
  // example, a version 3 file of 1,400 bytes has (1400 − 512 + 511) / 512 = 2 sectors, and the
  // second one is short.
  header_size_ = sector_size_;
  // A last sector cut short is tolerated; its missing bytes are an error only when read.
  sector_count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      (file.size() - header_size_ + sector_size_ - 1) / sector_size_, kMaxRegularSector));
  fat_sector_count_ = LoadU32(h + header::kFatSectorCount);
  first_directory_sector_ = LoadU32(h + header::kFirstDirectorySector);
  first_mini_fat_sector_ = LoadU32(h + header::kFirstMiniFatSector);
  mini_fat_sector_count_ = LoadU32(h + header::kMiniFatSectorCount);
  first_difat_sector_ = LoadU32(h + header::kFirstDifatSector);
  difat_sector_count_ = LoadU32(h + header::kDifatSectorCount);
  // The FAT must be loaded first, because LoadDirectory follows the directory's chain through
  // fat_.
  LoadAllocationTable();
  LoadDirectory();
}

std::span<const std::uint8_t> CompoundFile::SectorBytes(std::uint32_t sector) const {
  const std::uint64_t offset = header_size_ + static_cast<std::uint64_t>(sector) * sector_size_;
  if (sector >= sector_count_ || offset >= file_.size()) {
    throw XlsError("Compound file sector " + std::to_string(sector) + ": expected below " +
                       std::to_string(sector_count_) + " (the file has " +
                       std::to_string(file_.size()) + " bytes), found beyond the end",
                   Problem::Truncated);
  }
  // A short last sector yields fewer than sector_size_ bytes, and each caller decides whether that
  // is enough; e.g. version 3 sector 1 starts at byte 512 + 512 = 1024.
  const std::uint64_t available = std::min<std::uint64_t>(sector_size_, file_.size() - offset);
  return file_.subspan(offset, available);
}

void CompoundFile::LoadAllocationTable() {
  // Both counts are capped by the sector count, so a damaged header cannot make the loops and
  // reservations below grow far beyond what the file can hold.
  if (fat_sector_count_ > sector_count_) {
    throw XlsError("FAT sector count: expected at most " + std::to_string(sector_count_) +
                   " for a file of " + std::to_string(file_.size()) + " bytes, found " +
                   std::to_string(fat_sector_count_));
  }
  if (difat_sector_count_ > sector_count_) {
    throw XlsError("DIFAT sector count: expected at most " + std::to_string(sector_count_) +
                   " for a file of " + std::to_string(file_.size()) + " bytes, found " +
                   std::to_string(difat_sector_count_));
  }
  // The DIFAT: 109 FAT sector numbers in the header, the rest in a chain of DIFAT sectors whose
  // last entry links to the next one.
  std::vector<std::uint32_t> fat_sectors;
  fat_sectors.reserve(fat_sector_count_);
  for (std::uint32_t i = 0; i < kHeaderDifatEntries && fat_sectors.size() < fat_sector_count_;
       ++i) {
    fat_sectors.push_back(LoadU32(file_.data() + header::kDifat + 4 * i));
  }
  // Each DIFAT sector holds sector_size_ / 4 entries, and the last one is the link to the next
  // sector: 127 FAT numbers per 512-byte sector, 1023 per 4096-byte sector.
  const std::uint32_t per_difat_sector = sector_size_ / 4 - 1;
  std::vector<bool> seen_difat(sector_count_, false);
  std::uint32_t difat_sector = first_difat_sector_;
  std::uint32_t difat_read = 0;
  while (fat_sectors.size() < fat_sector_count_) {
    // A regular sector number past the end means the file was cut short (Truncated); a special
    // value where more FAT sectors are still needed means a damaged chain.
    if (difat_sector >= sector_count_) {
      throw XlsError("DIFAT chain: expected a sector below " + std::to_string(sector_count_) +
                         " holding FAT sector numbers, found " + Hex(difat_sector, 8),
                     difat_sector <= kMaxRegularSector ? Problem::Truncated : Problem::Damaged);
    }
    // seen_difat stops loops, and difat_read stops a chain that runs longer than the header
    // declares.
    if (seen_difat[difat_sector] || difat_read >= difat_sector_count_) {
      throw XlsError("DIFAT chain: expected " + std::to_string(difat_sector_count_) +
                     " sectors, found a loop or a longer chain at sector " +
                     std::to_string(difat_sector));
    }
    seen_difat[difat_sector] = true;
    ++difat_read;
    const auto bytes = SectorBytes(difat_sector);
    // The whole sector is required because the link to the next DIFAT sector sits in its last four
    // bytes.
    if (bytes.size() < sector_size_) {
      throw XlsError("DIFAT sector " + std::to_string(difat_sector) + ": expected " +
                         std::to_string(sector_size_) + " bytes, found " +
                         std::to_string(bytes.size()),
                     Problem::Truncated);
    }
    for (std::uint32_t i = 0; i < per_difat_sector && fat_sectors.size() < fat_sector_count_; ++i) {
      fat_sectors.push_back(LoadU32(bytes.data() + 4 * i));
    }
    difat_sector = LoadU32(bytes.data() + 4 * per_difat_sector);
  }

  const std::uint32_t per_sector = sector_size_ / 4;
  fat_.reserve(static_cast<std::size_t>(fat_sector_count_) * per_sector);
  for (std::uint32_t sector : fat_sectors) {
    if (sector >= sector_count_) {
      // A regular sector number beyond the last sector: the file was cut short.
      throw XlsError("FAT sector number: expected below " + std::to_string(sector_count_) +
                         ", found " + Hex(sector, 8),
                     sector <= kMaxRegularSector ? Problem::Truncated : Problem::Damaged);
    }
    const auto bytes = SectorBytes(sector);
    for (std::uint32_t i = 0; i < per_sector; ++i) {
      // Entries missing from a short last FAT sector read as free, so each FAT sector still adds
      // per_sector entries and fat_[n] stays the entry for sector n; e.g. two 512-byte FAT sectors
      // give 256 entries.
      fat_.push_back(4 * i + 4 <= bytes.size() ? LoadU32(bytes.data() + 4 * i) : kFreeSector);
    }
  }
}

std::vector<std::uint32_t> CompoundFile::FollowChain(std::uint32_t start,
                                                     const std::vector<std::uint32_t>& table,
                                                     std::string_view what) const {
  std::vector<std::uint32_t> chain;
  std::vector<bool> seen(table.size(), false);
  // Walks the table from start until ENDOFCHAIN, so a start of ENDOFCHAIN gives an empty chain;
  // each number is range-checked before it is used as an index, and seen stops loops, so no more
  // than limit sectors come back.
  for (std::uint32_t sector = start; sector != kEndOfChain; sector = table[sector]) {
    // Regular sectors must also lie inside the file: the FAT may be longer than the file.
    const std::size_t limit =
        &table == &fat_ ? std::min<std::size_t>(table.size(), sector_count_) : table.size();
    // A number inside the table but past the file's last sector counts as truncation; one beyond
    // the table, special values included, counts as damage.
    if (sector >= limit) {
      throw XlsError("Sector chain of " + std::string(what) + ": expected a sector below " +
                         std::to_string(limit) + ", found " + Hex(sector, 8),
                     sector < table.size() ? Problem::Truncated : Problem::Damaged);
    }
    if (seen[sector]) {
      throw XlsError("Sector chain of " + std::string(what) + ": loops back to sector " +
                     std::to_string(sector));
    }
    seen[sector] = true;
    chain.push_back(sector);
  }
  return chain;
}

std::vector<std::uint8_t> CompoundFile::ReadRegularChain(std::uint32_t start, std::uint64_t size,
                                                         std::string_view what) const {
  const auto chain = FollowChain(start, fat_, what);
  const std::uint64_t capacity = static_cast<std::uint64_t>(chain.size()) * sector_size_;
  // The chain must have room for size bytes; surplus sectors are allowed and go unread.
  if (size > capacity) {
    throw XlsError("Stream " + std::string(what) + ": expected " + std::to_string(size) +
                   " bytes, found a chain of " + std::to_string(chain.size()) + " sectors (" +
                   std::to_string(capacity) + " bytes)");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t written = 0;
  for (std::uint32_t sector : chain) {
    if (written == bytes.size())
      break;
    const auto part = SectorBytes(sector);
    // Example: 1,000 bytes over 512-byte sectors copy 512 bytes and then 488; a short final sector
    // fails only when it holds fewer bytes than are still wanted.
    const std::size_t wanted = std::min<std::size_t>(sector_size_, bytes.size() - written);
    if (part.size() < wanted) {
      throw XlsError("Stream " + std::string(what) + ": sector " + std::to_string(sector) +
                         " runs past the end of the file",
                     Problem::Truncated);
    }
    std::memcpy(bytes.data() + written, part.data(), wanted);
    written += wanted;
  }
  return bytes;
}

void CompoundFile::LoadDirectory() {
  // The directory's length is taken as its whole chain: the chain is followed once to count its
  // sectors and then again to read them.
  const auto bytes =
      ReadRegularChain(first_directory_sector_,
                       static_cast<std::uint64_t>(
                           FollowChain(first_directory_sector_, fat_, "the directory").size()) *
                           sector_size_,
                       "the directory");
  // Each 128-byte slot becomes one entry, four per 512-byte sector, whether or not it is in use.
  const std::size_t count = bytes.size() / kDirectoryEntrySize;
  directory_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = bytes.data() + i * kDirectoryEntrySize;
    DirectoryEntry entry;
    // The name length is in bytes and capped at the 64-byte name field; reading stops at a NUL or
    // at the length, so a length of 18 yields at most nine code units.
    const std::uint16_t name_bytes = std::min<std::uint16_t>(LoadU16(e + entry::kNameLength), 64);
    for (std::size_t k = 0; k + 1 < name_bytes; k += 2) {
      const char16_t c = LoadU16(e + k);
      if (c == 0)
        break;
      entry.name.push_back(c);
    }
    entry.object_type = e[entry::kObjectType];
    entry.left_sibling = LoadU32(e + entry::kLeftSibling);
    entry.right_sibling = LoadU32(e + entry::kRightSibling);
    entry.child = LoadU32(e + entry::kChild);
    entry.start_sector = LoadU32(e + entry::kStartSector);
    entry.size = LoadU64(e + entry::kStreamSize);
    // Version 3 writers may leave garbage in the high half of the size.
    if (major_version_ == 3)
      entry.size &= 0xFFFFFFFFu;
    directory_.push_back(std::move(entry));
  }
  // Entry 0 must be the root, because RootChildren and the mini stream both start from it.
  if (directory_.empty() || directory_[0].object_type != kObjectRoot) {
    throw XlsError("Compound file directory: expected a root entry first, found " +
                   (directory_.empty()
                        ? std::string("no entries")
                        : "object type " + std::to_string(directory_[0].object_type)));
  }
}

std::vector<std::size_t> CompoundFile::RootChildren() const {
  // Walk the root's red-black tree without trusting its shape: any order, each entry once.
  std::vector<std::size_t> children;
  std::vector<bool> seen(directory_.size(), false);
  std::vector<std::uint32_t> pending = {directory_[0].child};
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    // Skips NOSTREAM, out-of-range ids, ids already seen and the root itself, so a tree with loops
    // or shared nodes still ends and yields each entry once; children of storages are never
    // followed.
    if (id == kNoStream || id >= directory_.size() || seen[id] || id == 0)
      continue;
    seen[id] = true;
    children.push_back(id);
    pending.push_back(directory_[id].right_sibling);
    pending.push_back(directory_[id].left_sibling);
  }
  // Sorting puts the entries in directory order, whatever shape the tree has.
  std::sort(children.begin(), children.end());
  return children;
}

// Only stream entries are listed; storages below the root are left out.
std::vector<std::string> CompoundFile::StreamNames() const {
  std::vector<std::string> names;
  for (std::size_t id : RootChildren()) {
    if (directory_[id].object_type == kObjectStream)
      names.push_back(Utf8Name(directory_[id].name));
  }
  return names;
}

bool CompoundFile::HasStream(std::string_view name) const {
  for (std::size_t id : RootChildren()) {
    if (directory_[id].object_type == kObjectStream && SameName(directory_[id].name, name)) {
      return true;
    }
  }
  return false;
}

StreamBytes CompoundFile::ReadStream(std::string_view name) const {
  const DirectoryEntry* found = nullptr;
  // When names repeat, the lowest matching id wins, in the same way as in HasStream.
  for (std::size_t id : RootChildren()) {
    if (directory_[id].object_type == kObjectStream && SameName(directory_[id].name, name)) {
      found = &directory_[id];
      break;
    }
  }
  if (found == nullptr) {
    throw XlsError("Compound file directory: expected a stream named " + std::string(name) +
                   ", found none");
  }
  const std::string what(name);
  // Bounding the declared size by the file size keeps any copy made below no larger than the file
  // itself.
  if (found->size > file_.size()) {
    throw XlsError("Stream " + what + ": expected at most " + std::to_string(file_.size()) +
                   " bytes (the file size), found a size of " + std::to_string(found->size));
  }
  StreamBytes result;
  // Streams of 4096 bytes or more live in regular sectors; smaller ones live in the mini stream.
  if (found->size >= kMiniStreamCutoff) {
    // Fast path: sectors in one run inside the file need no copy.
    const auto chain = FollowChain(found->start_sector, fat_, what);
    // Example: a 5,000-byte stream in 512-byte sectors needs 10 sectors. If the chain's first 10
    // numbers each rise by one and the bytes lie inside the file, the result is a view with owned
    // left empty.
    const std::uint64_t needed = (found->size + sector_size_ - 1) / sector_size_;
    bool contiguous = chain.size() >= needed;
    for (std::uint64_t i = 1; contiguous && i < needed; ++i) {
      contiguous = chain[i] == chain[i - 1] + 1;
    }
    // When contiguous is true the chain cannot be empty, since needed is at least 1; the empty
    // test only keeps chain[0] from being read on an empty chain.
    const std::uint64_t offset =
        header_size_ + static_cast<std::uint64_t>(chain.empty() ? 0 : chain[0]) * sector_size_;
    if (contiguous && offset + found->size <= file_.size()) {
      result.bytes = file_.subspan(offset, found->size);
      return result;
    }
    // Otherwise the sectors are copied in chain order, and bytes points at that copy.
    result.owned = ReadRegularChain(found->start_sector, found->size, what);
    result.bytes = result.owned;
    return result;
  }

  // Small streams live in 64-byte mini sectors inside the root entry's stream.
  const std::vector<std::uint8_t> mini_stream =
      ReadRegularChain(directory_[0].start_sector, directory_[0].size, "the mini stream");
  // The whole mini stream has just been read as the root entry's regular-sector stream; the mini
  // FAT's declared sector count is capped in the same way as the FAT's.
  if (mini_fat_sector_count_ > sector_count_) {
    throw XlsError("Mini FAT sector count: expected at most " + std::to_string(sector_count_) +
                   ", found " + std::to_string(mini_fat_sector_count_));
  }
  // The mini FAT is every 4-byte entry of its sectors in chain order, so mini_fat[n] names the
  // mini sector after n; a short last sector adds fewer entries.
  std::vector<std::uint32_t> mini_fat;
  for (std::uint32_t sector : FollowChain(first_mini_fat_sector_, fat_, "the mini FAT")) {
    const auto bytes = SectorBytes(sector);
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
      mini_fat.push_back(LoadU32(bytes.data() + i));
  }
  // Mini chains follow the same loop and range rules as regular chains, with mini_fat's size as
  // the limit.
  const auto chain = FollowChain(found->start_sector, mini_fat, what);
  const std::uint64_t capacity = static_cast<std::uint64_t>(chain.size()) * kMiniSectorSize;
  if (found->size > capacity) {
    throw XlsError("Stream " + what + ": expected " + std::to_string(found->size) +
                   " bytes, found a mini chain of " + std::to_string(chain.size()) + " sectors (" +
                   std::to_string(capacity) + " bytes)");
  }
  result.owned.resize(static_cast<std::size_t>(found->size));
  std::size_t written = 0;
  for (std::uint32_t sector : chain) {
    if (written == result.owned.size())
      break;
    // Mini sector n lies at byte n × 64 of the mini stream, e.g. sector 3 at byte 192; the copy
    // goes 64 bytes at a time, with the last piece cut to the bytes still wanted.
    const std::uint64_t offset = static_cast<std::uint64_t>(sector) * kMiniSectorSize;
    const std::size_t wanted =
        std::min<std::size_t>(kMiniSectorSize, result.owned.size() - written);
    // A mini sector number inside the mini FAT may still point past the end of the mini stream, so
    // that case is checked here.
    if (offset + wanted > mini_stream.size()) {
      throw XlsError("Stream " + what + ": mini sector " + std::to_string(sector) +
                     " lies beyond the mini stream of " + std::to_string(mini_stream.size()) +
                     " bytes");
    }
    std::memcpy(result.owned.data() + written, mini_stream.data() + offset, wanted);
    written += wanted;
  }
  result.bytes = result.owned;
  return result;
}

}  // namespace xls::cfb
