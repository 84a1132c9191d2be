/*
 * Tests the compound file reader and writer three ways: a hand-built version 3 file is decoded and
 * then re-encoded to the same bytes; writer-to-reader round trips run over stream sizes around the
 * 4096-byte mini stream cutoff and past what the header's DIFAT slots can address; and single
 * fields of the hand-built file are damaged, each of which must raise an XlsError with an exact
 * message. Put16 and Put32 patch little-endian fields in place, and Pattern fills streams with
 * position-dependent bytes so that a misplaced sector changes the content.
 */
#include "xls/compound_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "xls/error.h"

namespace xls::cfb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites a little-endian field in place; the vector must already reach at + 2, or at + 4 for
// Put32.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The i >> 8 term changes every 256 bytes, so blocks repeating the same low byte still differ:
// with seed 3, i = 0 gives 0x03 but i = 256 gives (1795 ^ 1) & 0xFF = 0x02.
Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) ^ (i >> 8));
  return bytes;
}

// A version 3 file with one 4096-byte stream "Workbook", laid out field by field: sectors 0-7
// hold the stream, sector 8 the directory, sector 9 the FAT.
Bytes HandBuiltFile(const Bytes& stream) {
  // A 512-byte header plus ten 512-byte sectors gives 5632 bytes, the file size quoted in the
  // damage messages; sector n starts at 512 + 512 * n.
  Bytes file(512 + 10 * 512, 0);
  const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(file.data(), signature, 8);
  Put16(file, 24, 0x003E);      // minor version
  Put16(file, 26, 3);           // major version
  Put16(file, 28, 0xFFFE);      // byte order
  Put16(file, 30, 9);           // sector shift: 512
  Put16(file, 32, 6);           // mini sector shift: 64
  Put32(file, 44, 1);           // FAT sectors
  Put32(file, 48, 8);           // first directory sector
  Put32(file, 56, 4096);        // mini stream cutoff
  Put32(file, 60, 0xFFFFFFFE);  // first mini FAT sector: none
  Put32(file, 68, 0xFFFFFFFE);  // first DIFAT sector: none
  Put32(file, 76, 9);           // DIFAT[0]: the FAT lives in sector 9
  // The other 108 DIFAT slots in the header are marked unused.
  for (int i = 1; i < 109; ++i)
    Put32(file, 76 + 4 * i, 0xFFFFFFFF);
  // Copies exactly 4096 bytes, so the stream passed in must have at least that many.
  std::memcpy(file.data() + 512, stream.data(), 4096);
  const std::size_t directory = 512 + 8 * 512;
  // Each directory entry takes 128 bytes. The name is written as UTF-16LE, and its length field
  // counts bytes including the terminator, so "Workbook" gives 2 * 9 = 18. Both sibling links are
  // set to none.
  auto entry = [&](int index, const char* name, std::uint8_t type, std::uint32_t child,
                   std::uint32_t start, std::uint32_t size) {
    const std::size_t at = directory + 128 * index;
    const std::size_t length = std::strlen(name);
    for (std::size_t i = 0; i < length; ++i)
      Put16(file, at + 2 * i, static_cast<std::uint8_t>(name[i]));
    Put16(file, at + 64, static_cast<std::uint16_t>(2 * (length + 1)));
    file[at + 66] = type;
    file[at + 67] = 1;  // black
    Put32(file, at + 68, 0xFFFFFFFF);
    Put32(file, at + 72, 0xFFFFFFFF);
    Put32(file, at + 76, child);
    Put32(file, at + 116, start);
    Put32(file, at + 120, size);
  };
  // The root's child is entry 1; its start is end-of-chain because nothing uses the mini stream.
  entry(0, "Root Entry", 5, 1, 0xFFFFFFFE, 0);
  entry(1, "Workbook", 2, 0xFFFFFFFF, 0, 4096);
  // Entries 2 and 3 fill the rest of the 512-byte directory sector; only their sibling and child
  // links are set to none, and every other field stays zero.
  for (int i = 2; i < 4; ++i) {
    Put32(file, directory + 128 * i + 68, 0xFFFFFFFF);
    Put32(file, directory + 128 * i + 72, 0xFFFFFFFF);
    Put32(file, directory + 128 * i + 76, 0xFFFFFFFF);
  }
  const std::size_t fat = 512 + 9 * 512;
  // One FAT sector holds 128 entries. All start free, then sectors 0 to 6 each point to the next,
  // so the stream's chain runs 0, 1, ..., 7.
  for (int i = 0; i < 128; ++i)
    Put32(file, fat + 4 * i, 0xFFFFFFFF);
  for (int i = 0; i < 7; ++i)
    Put32(file, fat + 4 * i, i + 1);
  Put32(file, fat + 4 * 7, 0xFFFFFFFE);  // end of the stream
  Put32(file, fat + 4 * 8, 0xFFFFFFFE);  // directory: one sector
  Put32(file, fat + 4 * 9, 0xFFFFFFFD);  // the FAT sector itself
  return file;
}

TEST(CompoundFile, DecodesHandBuiltFileAndReencodesItByteForByte) {
  const Bytes stream = Pattern(4096, 3);
  const Bytes file = HandBuiltFile(stream);
  const CompoundFile parsed(file);
  EXPECT_EQ(parsed.StreamNames(), std::vector<std::string>{"Workbook"});
  const StreamBytes read = parsed.ReadStream("workbook");  // names ignore letter case
  ASSERT_EQ(read.bytes.size(), 4096u);
  EXPECT_TRUE(std::equal(read.bytes.begin(), read.bytes.end(), stream.begin()));
  EXPECT_TRUE(read.owned.empty()) << "contiguous sectors are read in place";

  // Writing the same stream back must give identical bytes, which pins the writer to this layout:
  // stream sectors first, then the directory, then the FAT.
  const StreamToWrite streams[] = {{"Workbook", read.bytes}};
  EXPECT_EQ(WriteCompoundFile(streams), file);
}

struct RoundTripCase {
  const char* name;
  std::vector<std::size_t> sizes;
};

class CompoundFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// contents is filled completely before any StreamToWrite is made from its elements, so no later
// push_back can move an element after it has been handed over.
TEST_P(CompoundFileRoundTrip, ReadsBackEveryStream) {
  std::vector<Bytes> contents;
  std::vector<StreamToWrite> streams;
  for (std::size_t i = 0; i < GetParam().sizes.size(); ++i) {
    contents.push_back(Pattern(GetParam().sizes[i], static_cast<unsigned>(i)));
  }
  for (std::size_t i = 0; i < contents.size(); ++i) {
    streams.push_back({"Stream" + std::to_string(i), contents[i]});
  }
  const Bytes file = WriteCompoundFile(streams);
  const CompoundFile parsed(file);
  ASSERT_EQ(parsed.StreamNames().size(), contents.size());
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const auto read = parsed.ReadStream("Stream" + std::to_string(i));
    ASSERT_EQ(read.bytes.size(), contents[i].size()) << i;
    EXPECT_TRUE(std::equal(read.bytes.begin(), read.bytes.end(), contents[i].begin())) << i;
  }
}

// Sizes below the cutoff (0, 100, 4095) go to the mini stream, and 4096 is the first regular one.
// Each 512-byte FAT sector maps 128 sectors, so 109 header slots reach 109 * 128 * 512 = 7,143,424
// bytes. A 9 MiB stream needs 18432 sectors, which is 144 FAT sectors, so the DIFAT must spill
// into sectors of its own.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CompoundFileRoundTrip,
    testing::Values(RoundTripCase{"EmptyStream", {0}}, RoundTripCase{"MiniStream", {100}},
                    RoundTripCase{"JustBelowCutoff", {4095}}, RoundTripCase{"AtCutoff", {4096}},
                    RoundTripCase{"MixedMiniAndRegular", {10, 5000, 64, 4200, 1}},
                    RoundTripCase{"ManyStreamsInATree", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                    // 109 FAT sectors cover 7 MB; beyond that the DIFAT needs own sectors.
                    RoundTripCase{"NeedsDifatSectors", {9 * 1024 * 1024}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  const char* message;
};

class CompoundFileDamage : public testing::TestWithParam<DamageCase> {};

// The error may come from the constructor or from ReadStream; both run inside the try, so reaching
// FAIL means neither threw.
TEST_P(CompoundFileDamage, IsReportedByName) {
  Bytes file = HandBuiltFile(Pattern(4096, 1));
  GetParam().damage(file);
  try {
    const CompoundFile parsed(file);
    parsed.ReadStream("Workbook");
    FAIL() << "no error";
  } catch (const XlsError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// The FAT sits at 5120 and the directory at 4608, with entry 1 at 4736. Setting FAT[5] to 2 makes
// the chain 0..5 then 2 again; 4000 is 0xFA0, not below the 10 sectors; 10 is (5632 - 512) / 512;
// and ending the chain at FAT[3] leaves 4 sectors, or 2048 bytes, for a 4096-byte stream.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CompoundFileDamage,
    testing::Values(
        DamageCase{"TruncatedHeader", [](Bytes& f) { f.resize(300); },
                   "Compound file header: expected 512 bytes, found 300"},
        DamageCase{
            "EmptyFile", [](Bytes& f) { f.clear(); },
            "Compound file signature: expected D0 CF 11 E0 A1 B1 1A E1, found an empty file"},
        DamageCase{"PlainText", [](Bytes& f) { std::memcpy(f.data(), "a;b;c\r\n1", 8); },
                   "Compound file signature: expected D0 CF 11 E0 A1 B1 1A E1, found 61 3B 62 3B "
                   "63 0D 0A 31"},
        DamageCase{"ZipArchive", [](Bytes& f) { std::memcpy(f.data(), "PK\x03\x04", 4); },
                   "Compound file signature: expected D0 CF 11 E0 A1 B1 1A E1, found a ZIP archive "
                   "(50 4B 03 04), as in an .xlsx workbook"},
        DamageCase{"LoopInFatChain", [](Bytes& f) { Put32(f, 512 + 9 * 512 + 4 * 5, 2); },
                   "Sector chain of Workbook: loops back to sector 2"},
        DamageCase{"ChainLeavesTheFile", [](Bytes& f) { Put32(f, 512 + 9 * 512 + 4 * 5, 4000); },
                   "Sector chain of Workbook: expected a sector below 10, found 0x00000FA0"},
        DamageCase{
            "FatCountLargerThanFile", [](Bytes& f) { Put32(f, 44, 0x7FFFFFFF); },
            "FAT sector count: expected at most 10 for a file of 5632 bytes, found 2147483647"},
        DamageCase{"StreamLargerThanFile",
                   [](Bytes& f) { Put32(f, 512 + 8 * 512 + 128 + 120, 0x40000000); },
                   "Stream Workbook: expected at most 5632 bytes (the file size), found a size of "
                   "1073741824"},
        DamageCase{"StreamLongerThanChain",
                   [](Bytes& f) { Put32(f, 512 + 9 * 512 + 4 * 3, 0xFFFFFFFE); },
                   "Stream Workbook: expected 4096 bytes, found a chain of 4 sectors (2048 bytes)"},
        DamageCase{"WrongSectorShift", [](Bytes& f) { Put16(f, 30, 7); },
                   "Compound file version: expected 3 with sector shift 9 or 4 with sector shift "
                   "12, found 3 with sector shift 7"},
        DamageCase{"NoWorkbookStream",
                   [](Bytes& f) {
                     // Renames entry 1 to "Book": four UTF-16 characters plus the terminator make
                     // 10 bytes, which also becomes the name length.
                     std::memcpy(f.data() + 512 + 8 * 512 + 128, "B\0o\0o\0k\0\0\0", 10);
                     Put16(f, 512 + 8 * 512 + 128 + 64, 10);
                   },
                   "Compound file directory: expected a stream named Workbook, found none"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xls::cfb
