/*
 * Builds a complete compound file in memory from a list of named streams and returns its bytes.
 * Streams of at least kMiniStreamCutoff bytes get runs of regular 512-byte sectors, and smaller
 * ones are packed into a mini stream that the root entry owns. The code first fixes every sector
 * number, in the order streams, mini stream, mini FAT, directory, FAT, DIFAT. It then fills the
 * FAT chains and writes the header, stream bytes, mini FAT, directory tree, FAT and DIFAT into one
 * zero-filled buffer. The directory entries are sorted by NameLess and linked as a balanced
 * red-black tree under the root.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "xls/byte_io.h"
#include "xls/compound_file.h"
#include "xls/compound_file_format.h"
#include "xls/error.h"

namespace xls::cfb {
namespace {

constexpr std::uint32_t kSectorSize = 512;
// One sector holds this many 4-byte sector numbers (128), both in FAT and mini FAT sectors and in
// DIFAT sectors.
constexpr std::uint32_t kEntriesPerSector = kSectorSize / 4;

// Ceiling division done in 64 bits, so adding unit - 1 cannot overflow: 0 bytes need 0 units and
// 513 bytes need 2 sectors of 512.
std::uint32_t SectorsFor(std::uint64_t bytes, std::uint32_t unit) {
  return static_cast<std::uint32_t>((bytes + unit - 1) / unit);
}

// Directory entries are ordered by name length first, then by upper-cased name.
bool NameLess(const std::string& a, const std::string& b) {
  // A shorter name sorts first whatever its letters, so "Book" comes before "Workbook". Names that
  // differ only in case compare equal.
  if (a.size() != b.size())
    return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(a[i])));
    const auto y = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(b[i])));
    if (x != y)
      return x < y;
  }
  return false;
}

// An entry left at these defaults has kObjectUnknown, and PutEntry writes it as an unused slot.
struct EntryToWrite {
  std::string name;
  std::uint8_t object_type = kObjectUnknown;
  std::uint8_t color = kColorBlack;
  std::uint32_t left = kNoStream;
  std::uint32_t right = kNoStream;
  std::uint32_t child = kNoStream;
  std::uint32_t start = kEndOfChain;
  std::uint64_t size = 0;
};

void PutEntry(std::uint8_t* out, const EntryToWrite& e) {
  // Unused slots still need the three tree links set to kNoStream rather than zero, so they are
  // stored before the early return.
  std::memset(out, 0, kDirectoryEntrySize);
  StoreU32(out + entry::kLeftSibling, kNoStream);
  StoreU32(out + entry::kRightSibling, kNoStream);
  StoreU32(out + entry::kChild, kNoStream);
  if (e.object_type == kObjectUnknown)
    return;
  for (std::size_t i = 0; i < e.name.size(); ++i) {
    // Each byte of the name becomes one UTF-16 code unit, zero-extended, in the name field at the
    // start of the entry.
    StoreU16(out + 2 * i, static_cast<unsigned char>(e.name[i]));
  }
  // The length field counts bytes including the terminating zero unit: "Workbook" (8 characters)
  // gives 2 * 9 = 18.
  StoreU16(out + entry::kNameLength, static_cast<std::uint16_t>(2 * (e.name.size() + 1)));
  out[entry::kObjectType] = e.object_type;
  out[entry::kColor] = e.color;
  StoreU32(out + entry::kLeftSibling, e.left);
  StoreU32(out + entry::kRightSibling, e.right);
  StoreU32(out + entry::kChild, e.child);
  StoreU32(out + entry::kStartSector, e.start);
  // The size is written as 32 bits; the size check in WriteCompoundFile keeps every stream below
  // that limit.
  StoreU32(out + entry::kStreamSize, static_cast<std::uint32_t>(e.size));
}

// Links sorted entries [first, last) into a balanced tree and returns its root. Nodes on the
// deepest level of an incomplete tree are red, all others black, so every path from the root
// to a leaf passes the same number of black nodes.
std::uint32_t BuildTree(std::vector<EntryToWrite>& entries, const std::vector<std::uint32_t>& ids,
                        std::size_t first, std::size_t last, int depth, int full_depth) {
  // An empty range is a missing child, so leaves get kNoStream links.
  if (first >= last)
    return kNoStream;
  // Taking the middle of each range as the subtree root keeps the left and right halves within one
  // entry of each other in size. This is what lets color depend on depth alone.
  const std::size_t middle = first + (last - first) / 2;
  EntryToWrite& node = entries[ids[middle]];
  // For 5 streams, full_depth is 1: the 3 nodes on depths 0 and 1 are black, and the 2 nodes on
  // depth 2 are red.
  node.color = depth > full_depth ? kColorRed : kColorBlack;
  node.left = BuildTree(entries, ids, first, middle, depth + 1, full_depth);
  node.right = BuildTree(entries, ids, middle + 1, last, depth + 1, full_depth);
  return ids[middle];
}

}  // namespace

// Throws XlsError before building anything if any name or size is out of range. Otherwise it
// returns the header followed by total_sectors sectors.
std::vector<std::uint8_t> WriteCompoundFile(std::span<const StreamToWrite> streams) {
  for (const auto& stream : streams) {
    // The length checked here is in bytes, and PutEntry writes one UTF-16 unit per byte.
    if (stream.name.empty() || stream.name.size() > 31) {
      throw XlsError("Stream name: expected 1 to 31 characters, found " +
                     std::to_string(stream.name.size()));
    }
    // Keeping each size below 0xFFFFFFFF - 512 lets it fit the 32-bit size field of its directory
    // entry.
    if (stream.bytes.size() > 0xFFFFFFFFu - kSectorSize) {
      throw XlsError("Stream " + stream.name + ": expected under 4 GiB, found " +
                     std::to_string(stream.bytes.size()) + " bytes");
    }
  }

  // Sector layout: regular streams, mini stream, mini FAT, directory, FAT, DIFAT.
  std::vector<std::uint32_t> first_sector(streams.size(), kEndOfChain);
  std::uint32_t next_sector = 0;
  std::uint32_t mini_sectors = 0;
  std::vector<std::uint32_t> first_mini(streams.size(), kEndOfChain);
  // A 5000-byte stream gets 10 regular sectors. A 100-byte stream with 64-byte mini sectors gets 2
  // mini sectors. An empty stream gets neither and keeps kEndOfChain in both vectors.
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const auto size = streams[i].bytes.size();
    if (size >= kMiniStreamCutoff) {
      first_sector[i] = next_sector;
      next_sector += SectorsFor(size, kSectorSize);
    } else if (size > 0) {
      first_mini[i] = mini_sectors;
      mini_sectors += SectorsFor(size, kMiniSectorSize);
    }
  }
  // The mini stream spans whole mini sectors, so 10 mini sectors make 640 bytes, which occupy 2
  // regular sectors placed right after the large streams.
  const std::uint32_t mini_stream_bytes = mini_sectors * kMiniSectorSize;
  const std::uint32_t mini_stream_first = mini_sectors > 0 ? next_sector : kEndOfChain;
  const std::uint32_t mini_stream_sectors = SectorsFor(mini_stream_bytes, kSectorSize);
  next_sector += mini_stream_sectors;
  // Each mini sector has one 4-byte mini FAT entry, so up to 128 mini sectors fit in one mini FAT
  // sector.
  const std::uint32_t mini_fat_sectors = SectorsFor(mini_sectors, kEntriesPerSector);
  const std::uint32_t mini_fat_first = mini_fat_sectors > 0 ? next_sector : kEndOfChain;
  next_sector += mini_fat_sectors;
  // One extra entry for the root, which comes first.
  const std::uint32_t entry_count = static_cast<std::uint32_t>(streams.size()) + 1;
  // Entries of kDirectoryEntrySize bytes are packed into whole sectors, so the last directory
  // sector can hold unused slots.
  const std::uint32_t directory_sectors =
      SectorsFor(entry_count, kSectorSize / kDirectoryEntrySize);
  const std::uint32_t directory_first = next_sector;
  next_sector += directory_sectors;

  // The FAT describes itself and the DIFAT sectors too, so size them together.
  std::uint32_t fat_sectors = 1;
  std::uint32_t difat_sectors = 0;
  // Adding FAT sectors can require more DIFAT sectors and more FAT entries, so the loop grows the
  // count until it covers every sector including itself. With 200 sectors before the FAT, 1 FAT
  // sector needs ceil(201/128) = 2, and 2 needs ceil(202/128) = 2, so it stops at 2.
  for (;;) {
    // Only FAT sectors beyond the header's kHeaderDifatEntries slots need DIFAT sectors, each
    // holding 127 numbers because its last slot links to the next DIFAT sector.
    difat_sectors = fat_sectors > kHeaderDifatEntries
                        ? SectorsFor(fat_sectors - kHeaderDifatEntries, kEntriesPerSector - 1)
                        : 0;
    const std::uint32_t needed = SectorsFor(
        static_cast<std::uint64_t>(next_sector) + fat_sectors + difat_sectors, kEntriesPerSector);
    if (needed <= fat_sectors)
      break;
    fat_sectors = needed;
  }
  const std::uint32_t fat_first = next_sector;
  const std::uint32_t difat_first = fat_first + fat_sectors;
  const std::uint32_t total_sectors = difat_first + difat_sectors;

  // The loop above guarantees fat_sectors * 128 >= total_sectors, so every index written below is
  // in range. Entries past total_sectors stay free.
  std::vector<std::uint32_t> fat(static_cast<std::size_t>(fat_sectors) * kEntriesPerSector,
                                 kFreeSector);
  // Links a contiguous run of sectors: each points to the next, and the last holds kEndOfChain. A
  // count of 3 at sector 7 writes 7→8, 8→9, 9→end.
  auto chain = [&](std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t k = 0; k < count; ++k) {
      fat[first + k] = k + 1 < count ? first + k + 1 : kEndOfChain;
    }
  };
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (first_sector[i] != kEndOfChain) {
      chain(first_sector[i], SectorsFor(streams[i].bytes.size(), kSectorSize));
    }
  }
  if (mini_stream_sectors > 0)
    chain(mini_stream_first, mini_stream_sectors);
  if (mini_fat_sectors > 0)
    chain(mini_fat_first, mini_fat_sectors);
  chain(directory_first, directory_sectors);
  // FAT and DIFAT sectors are not chained; the FAT marks them with their own special values
  // instead.
  for (std::uint32_t k = 0; k < fat_sectors; ++k)
    fat[fat_first + k] = kFatSector;
  for (std::uint32_t k = 0; k < difat_sectors; ++k)
    fat[difat_first + k] = kDifatSector;

  // Sector n starts at header::kSize + n * 512. The zero fill pads the tail of every partly used
  // sector.
  std::vector<std::uint8_t> file(
      header::kSize + static_cast<std::size_t>(total_sectors) * kSectorSize, 0);
  auto sector_at = [&](std::uint32_t sector) {
    return file.data() + header::kSize + static_cast<std::size_t>(sector) * kSectorSize;
  };

  // Header.
  std::uint8_t* h = file.data();
  std::copy(kSignature.begin(), kSignature.end(), h);
  StoreU16(h + header::kMinorVersion, kMinorVersion);
  // Major version 3 goes with the 512-byte sectors that the sector shift of 9 declares. The mini
  // sector shift of 6 declares 64-byte mini sectors.
  StoreU16(h + header::kMajorVersion, 3);
  StoreU16(h + header::kByteOrder, kByteOrderMark);
  StoreU16(h + header::kSectorShift, 9);
  StoreU16(h + header::kMiniSectorShift, 6);
  StoreU32(h + header::kFatSectorCount, fat_sectors);
  StoreU32(h + header::kFirstDirectorySector, directory_first);
  StoreU32(h + header::kMiniStreamCutoff, kMiniStreamCutoff);
  StoreU32(h + header::kFirstMiniFatSector, mini_fat_first);
  StoreU32(h + header::kMiniFatSectorCount, mini_fat_sectors);
  // Without DIFAT sectors, the start field holds kEndOfChain instead of a sector number.
  StoreU32(h + header::kFirstDifatSector, difat_sectors > 0 ? difat_first : kEndOfChain);
  StoreU32(h + header::kDifatSectorCount, difat_sectors);
  // The header lists the first FAT sector numbers itself; unused slots are marked free.
  for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i) {
    StoreU32(h + header::kDifat + 4 * i, i < fat_sectors ? fat_first + i : kFreeSector);
  }

  // Stream contents.
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const auto bytes = streams[i].bytes;
    if (first_sector[i] != kEndOfChain) {
      // Large streams lie in consecutive sectors, so one copy fills their whole chain.
      std::memcpy(sector_at(first_sector[i]), bytes.data(), bytes.size());
    } else if (first_mini[i] != kEndOfChain) {
      // Small streams are copied to their mini sector offset inside the mini stream, whose regular
      // sectors are also consecutive.
      std::memcpy(sector_at(mini_stream_first) + first_mini[i] * kMiniSectorSize, bytes.data(),
                  bytes.size());
    }
  }

  // Mini FAT: one chain per small stream, free entries elsewhere.
  if (mini_fat_sectors > 0) {
    std::uint8_t* mini_fat = sector_at(mini_fat_first);
    // Filling with 0xFF bytes leaves every entry not written below as 0xFFFFFFFF.
    std::memset(mini_fat, 0xFF, static_cast<std::size_t>(mini_fat_sectors) * kSectorSize);
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (first_mini[i] == kEndOfChain)
        continue;
      const std::uint32_t count = SectorsFor(streams[i].bytes.size(), kMiniSectorSize);
      for (std::uint32_t k = 0; k < count; ++k) {
        // Mini FAT chains use mini sector numbers, in the same next-or-kEndOfChain form as the
        // FAT.
        StoreU32(mini_fat + 4 * (first_mini[i] + k),
                 k + 1 < count ? first_mini[i] + k + 1 : kEndOfChain);
      }
    }
  }

  // Directory: the root, then one entry per stream linked into a tree below the root.
  std::vector<EntryToWrite> entries(directory_sectors * (kSectorSize / kDirectoryEntrySize));
  // The entries vector covers every slot in the directory sectors, so the unused ones past the
  // last stream are written as empty entries.
  entries[0].name = "Root Entry";
  entries[0].object_type = kObjectRoot;
  // The root's start and size describe the mini stream; both stay kEndOfChain and 0 when there are
  // no small streams.
  entries[0].start = mini_stream_first;
  entries[0].size = mini_stream_bytes;
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    EntryToWrite& e = entries[i + 1];
    e.name = streams[i].name;
    e.object_type = kObjectStream;
    // Large streams start at a regular sector and small ones at a mini sector. Empty streams end
    // up with kEndOfChain here, because both vectors hold it.
    e.start = first_sector[i] != kEndOfChain ? first_sector[i] : first_mini[i];
    e.size = streams[i].bytes.size();
    ids.push_back(static_cast<std::uint32_t>(i + 1));
  }
  // Only the stream ids are sorted, so each entry keeps its slot index, which the tree links refer
  // to.
  std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    return NameLess(entries[a].name, entries[b].name);
  });
  int full_depth = -1;  // deepest level that is completely filled
  // Counts how often n = streams + 1 halves before reaching 1. For 7 streams, 8→4→2→1 gives 2, so
  // all three levels are full and black. With no streams it stays -1, and the root gets no child.
  for (std::size_t n = ids.size() + 1; n > 1; n /= 2)
    ++full_depth;
  entries[0].child = BuildTree(entries, ids, 0, ids.size(), 0, full_depth);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    PutEntry(sector_at(directory_first) + i * kDirectoryEntrySize, entries[i]);
  }

  // FAT and DIFAT sectors.
  for (std::size_t i = 0; i < fat.size(); ++i) {
    // The FAT sectors are consecutive, so the whole FAT array is written across them as one run.
    StoreU32(sector_at(fat_first) + 4 * i, fat[i]);
  }
  for (std::uint32_t d = 0; d < difat_sectors; ++d) {
    std::uint8_t* s = sector_at(difat_first + d);
    for (std::uint32_t k = 0; k < kEntriesPerSector - 1; ++k) {
      // DIFAT sector d continues the list where the header's slots end. Sector 0 holds FAT indices
      // kHeaderDifatEntries to kHeaderDifatEntries + 126.
      const std::uint64_t index =
          kHeaderDifatEntries + static_cast<std::uint64_t>(d) * (kEntriesPerSector - 1) + k;
      StoreU32(s + 4 * k,
               index < fat_sectors ? fat_first + static_cast<std::uint32_t>(index) : kFreeSector);
    }
    // The last 4 bytes of each DIFAT sector link to the next one; the final sector holds
    // kEndOfChain.
    StoreU32(s + 4 * (kEntriesPerSector - 1),
             d + 1 < difat_sectors ? difat_first + d + 1 : kEndOfChain);
  }
  return file;
}

}  // namespace xls::cfb
