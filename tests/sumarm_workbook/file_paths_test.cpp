// Saving and loading through the names people give their files, on Linux and on Windows alike:
// Cyrillic letters and blanks, the longest name a folder takes, a file that is replaced and
// one that is read-only, and the same bytes on both systems for the same sheet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef ReplaceFile
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#endif

#include "sumarm/sheet_layout.h"
#include "sumarm/workbook.h"
#include "sumarm/workbook_file.h"
#include "tests/sumarm_workbook/workbook_test_support.h"

namespace sumarm {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Paths are built and compared as UTF-8, which is what the program hands to the workbook
// functions; the narrow strings of std::filesystem are the ANSI code page on Windows.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Read(const std::string& utf8Path) {
  std::ifstream in(FromUtf8(utf8Path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& utf8Path, const std::string& bytes) {
  std::ofstream out(FromUtf8(utf8Path), std::ios::binary);
  out << bytes;
}

constexpr const char* kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

class FilePaths : public ScratchFolder {
 protected:
  std::string Path(const std::string& utf8Name) const { return Utf8(folder_) + "/" + utf8Name; }

  // Every name below the folder, as UTF-8 relative paths, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
      names.push_back(Utf8(entry.path().lexically_relative(folder_)));
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A schedule with Cyrillic texts, decimals, a percentage, a truth value and a formula.
grid::CellGrid FixedSchedule() {
  grid::CellGrid sheet = StartSheet();
  SetDataRows(sheet, {{"5", "12", "1,5", "5,65", "0,888", "7,5", "6,66"},
                      {"3", "16", "2,25", "6,03", "1,578", "6,75", "10,65"},
                      {"плоча П-1", "Ø 8", "12,50%", "TRUE", "=A2*B2", "", "греда 2"}});
  sheet.setCell(kTotalWeightCol, 4, "17,31");
  return sheet;
}

// --- names ---------------------------------------------------------------------------------

struct NameCase {
  const char* name;
  std::string folder;  // created below the scratch folder; empty: the scratch folder itself
  std::string file;
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.name;
}

class NamedFiles : public FilePaths, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NamedFiles, SaveLoadAndReplaceUnderTheName) {
  const NameCase& c = GetParam();
  std::string relative = c.file;
  if (!c.folder.empty()) {
    fs::create_directories(FromUtf8(Path(c.folder)));
    relative = c.folder + "/" + c.file;
  }
  const std::string path = Path(relative);

  grid::CellGrid sheet = FixedSchedule();
  SaveWorkbook(sheet, path, kCommaLocale);
  grid::CellGrid loaded = StartSheet();
  LoadWorkbook(loaded, path, kCommaLocale);
  EXPECT_EQ(AllTexts(loaded), AllTexts(sheet));

  // Saving again replaces the file under the same name and leaves nothing beside it.
  sheet.setCell(0, 1, "7");
  SaveWorkbook(sheet, path, kCommaLocale);
  LoadWorkbook(loaded, path, kCommaLocale);
  EXPECT_EQ(loaded.cell(0, 1), "7");
  std::vector<std::string> expected{relative};
  if (!c.folder.empty())
    expected.insert(expected.begin(), c.folder);
  EXPECT_EQ(Entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    FileSystem, NamedFiles,
    ::testing::Values(NameCase{"Cyrillic", "", "спецификация.xls"},
                      NameCase{"Blanks", "", "bar schedule 2.xls"},
                      NameCase{"CyrillicAndBlanks", "", "план на армировката П 1.xls"},
                      NameCase{"LeadingBlankAndDots", "", " спец. бр. 3.xls"},
                      NameCase{"InAFolderWithBlanks", "проект Ж-12, етаж 2", "греди и колони.xls"},
                      NameCase{"SymbolsWindowsAllows", "", "Ø12 № 5 (копие) [2] #1 & ä.xls"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the longest name --------------------------------------------------------------------

// The longest file name a folder takes: 255 bytes on Linux (ext4 and most others), 255 UTF-16
// units on Windows (NTFS). Letters from the Latin alphabet on Windows, so that the name also
// fits Wine's Linux folders; Cyrillic on Linux, two bytes each.
std::string NameOfLength(std::size_t units) {
#ifdef _WIN32
  return std::string(units - 4, 'a') + ".xls";
#else
  std::string name = units % 2 == 0 ? "" : "a";
  while (name.size() < units - 4)
    name += "ж";
  return name + ".xls";
#endif
}

TEST_F(FilePaths, NameAtTheLengthLimit) {
  const std::string name = NameOfLength(255);
  const std::string path = Path(name);
  // On Windows the whole path is beyond MAX_PATH (260): it needs the long form of a path.
  EXPECT_GT(FromUtf8(path).native().size(), 260u);
  Write(path, "old bytes");
  grid::CellGrid sheet = FixedSchedule();
  SaveWorkbook(sheet, path, kCommaLocale);
  EXPECT_EQ(Read(path).substr(0, 8), kSignature);
  grid::CellGrid loaded = StartSheet();
  LoadWorkbook(loaded, path, kCommaLocale);
  EXPECT_EQ(AllTexts(loaded), AllTexts(sheet));
  EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

TEST_F(FilePaths, NameBeyondTheLengthLimitIsRefused) {
  const std::string path = Path(NameOfLength(256));
  // What follows differs: the system's message on Linux, the limit on Windows.
  const std::string reason = "the name is longer than the file system allows";
  try {
    SaveWorkbook(FixedSchedule(), path, kCommaLocale);
    FAIL() << "saved";
  } catch (const WorkbookError& error) {
    EXPECT_EQ(std::string(error.what()).substr(0, path.size() + 14 + reason.size()),
              "Cannot save " + path + ": " + reason);
  }
  grid::CellGrid sheet = StartSheet();
  try {
    LoadWorkbook(sheet, path, kCommaLocale);
    FAIL() << "loaded";
  } catch (const WorkbookError& error) {
    EXPECT_EQ(std::string(error.what()).substr(0, path.size() + 14 + reason.size()),
              "Cannot load " + path + ": " + reason);
  }
  EXPECT_TRUE(Entries().empty());
}

// --- read-only files -----------------------------------------------------------------------

void MakeReadOnly(const std::string& utf8Path) {
#ifdef _WIN32
  // What Explorer's "Read-only" box sets.
  const std::wstring wide = FromUtf8(utf8Path).wstring();
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), attributes | FILE_ATTRIBUTE_READONLY));
#else
  fs::permissions(FromUtf8(utf8Path),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
#endif
}

bool IsReadOnly(const std::string& utf8Path) {
#ifdef _WIN32
  const DWORD attributes = ::GetFileAttributesW(FromUtf8(utf8Path).wstring().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
  return (fs::status(FromUtf8(utf8Path)).permissions() & fs::perms::owner_write) == fs::perms::none;
#endif
}

TEST_F(FilePaths, ReadOnlyFileIsRefusedAndKept) {
  for (const std::string name : {"spec.xls", "спецификация за плоча.xls"}) {
    const std::string path = Path(name);
    Write(path, "old bytes");
    MakeReadOnly(path);
    try {
      SaveWorkbook(FixedSchedule(), path, kCommaLocale);
      ADD_FAILURE() << "saved over " << name;
    } catch (const WorkbookError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot save " + path +
                    ": the file is read-only; save under another name or make the file writable");
    }
    EXPECT_EQ(Read(path), "old bytes");
    EXPECT_TRUE(IsReadOnly(path));
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
    fs::permissions(FromUtf8(path), fs::perms::owner_write, fs::perm_options::add);
    fs::remove(FromUtf8(path));
  }
}

#ifdef _WIN32
// A file held open as spreadsheet programs hold the workbook they show: for reading and
// writing, others may read it.
TEST_F(FilePaths, FileOpenForWritingInAnotherProgramLoads) {
  const std::string path = Path("отворен в Excel.xls");
  SaveWorkbook(FixedSchedule(), path, kCommaLocale);
  int held = -1;
  ASSERT_EQ(_wsopen_s(&held, FromUtf8(path).c_str(), _O_RDWR | _O_BINARY, _SH_DENYWR,
                      _S_IREAD | _S_IWRITE),
            0);
  grid::CellGrid loaded = StartSheet();
  std::string message;
  try {
    LoadWorkbook(loaded, path, kCommaLocale);
  } catch (const WorkbookError& error) {
    message = error.what();
  }
  _close(held);
  EXPECT_EQ(message, "");
  EXPECT_EQ(AllTexts(loaded), AllTexts(FixedSchedule()));
}

// A program that shares the file with no one: loading says so, saving says so and leaves the
// file as it is.
TEST_F(FilePaths, FileLockedByAnotherProgram) {
  const std::string path = Path("заключен файл.xls");
  Write(path, "old bytes");
  int held = -1;
  ASSERT_EQ(_wsopen_s(&held, FromUtf8(path).c_str(), _O_RDWR | _O_BINARY, _SH_DENYRW,
                      _S_IREAD | _S_IWRITE),
            0);
  std::string loadMessage;
  grid::CellGrid sheet = StartSheet();
  try {
    LoadWorkbook(sheet, path, kCommaLocale);
  } catch (const WorkbookError& error) {
    loadMessage = error.what();
  }
  std::string message;
  try {
    SaveWorkbook(FixedSchedule(), path, kCommaLocale);
  } catch (const WorkbookError& error) {
    message = error.what();
  }
  _close(held);
  EXPECT_EQ(loadMessage.substr(0, loadMessage.find(". System message")),
            "Cannot load " + path +
                ": the file is open in another program that does not let others read it; close "
                "it there and load it again");
  EXPECT_EQ(message.substr(0, message.find(". System message")),
            "Cannot save " + path +
                ": the file is open in another program; close it there and save again");
  EXPECT_EQ(Read(path), "old bytes");
  EXPECT_EQ(Entries(), std::vector<std::string>{"заключен файл.xls"});
}
#endif

// --- the same bytes on both systems ------------------------------------------------------

// The fixture was saved on Linux from FixedSchedule(). A change to what the writer puts in a
// workbook changes it too: save FixedSchedule() again (TESSARO_UPDATE_FIXTURES=1 makes this
// test do it on Linux) and look at the new file in a spreadsheet program before committing it.
const std::string kFixture = std::string(TESSARO_WORKBOOK_FIXTURES) + "/fixed_schedule.xls";

TEST_F(FilePaths, SameBytesAsOnLinux) {
  const std::string path = Path("fixed schedule.xls");
  SaveWorkbook(FixedSchedule(), path, kCommaLocale);
#ifndef _WIN32
  if (const char* update = std::getenv("TESSARO_UPDATE_FIXTURES"); update && *update == '1')
    fs::copy_file(FromUtf8(path), FromUtf8(kFixture), fs::copy_options::overwrite_existing);
#endif
  const std::string expected = Read(kFixture);
  ASSERT_FALSE(expected.empty()) << "missing fixture " << kFixture;
  EXPECT_TRUE(Read(path) == expected) << "the saved bytes differ from " << kFixture;

  grid::CellGrid loaded(2, 2, 0, 1);
  LoadWorkbook(loaded, kFixture, kCommaLocale);
  EXPECT_EQ(AllTexts(loaded), AllTexts(FixedSchedule()));
}

}  // namespace
}  // namespace sumarm
