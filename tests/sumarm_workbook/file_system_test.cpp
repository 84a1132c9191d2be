// Saving and loading against what a file system holds besides plain files: links, pipes,
// devices, files of others, long names, files that grow or are far too big, and a save killed
// while it writes.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sumarm/sheet_layout.h"
#include "sumarm/workbook.h"
#include "sumarm/workbook_file.h"
#include "tests/sumarm_workbook/workbook_test_support.h"
#include "xls/file_kind.h"

namespace sumarm {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Files that a test must leave alone are filled with these bytes, so a byte comparison shows
// whether anything was written to them.
constexpr const char* kOld = "old bytes";
// This value is used both as the user id and as the group id.
constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as the unprivileged user nobody and returns its exit code:
// -1 when the test runs unprivileged already (then `body` runs here), 99 when the child
// could not drop its rights.
int AsNobody(const std::function<int()>& body) {
  if (::geteuid() != 0)
    return body();
  // The group is set before the user, because once the child has dropped to an unprivileged user
  // it may no longer change its group.
  const pid_t child = ::fork();
  if (child == 0) {
    int status = 99;
    if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
      status = body();
    // std::_Exit ends the child without running atexit handlers or flushing stdio buffers copied
    // from the parent, so gtest's output is not written a second time.
    std::_Exit(status);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  // A child that did not exit normally, for example one killed by a signal, is reported as 98.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// symlink_status does not follow links, so a link reports the symlink type and not the type of
// what it points to.
fs::file_type TypeOf(const std::string& path) {
  return fs::symlink_status(path).type();
}

// The whole file is read, and only its first eight bytes are compared with the workbook signature
// that Sparse also writes.
bool IsWorkbook(const std::string& path) {
  return ReadBytes(path).substr(0, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
}

// --- saving --------------------------------------------------------------------------------

struct SaveCase {
  const char* name;
  // Prepares the folder and returns the path to save to.
  std::function<std::string(const fs::path& folder)> make;
  // The expected text is compared in full after the prefix "Cannot save <path>: ".
  std::string error;  // the message after "Cannot save <path>: "; empty: the save succeeds
  // Checks what is on disk afterwards.
  std::function<void(const fs::path& folder)> check;
};

// gtest prints this name instead of the bytes of the functions.
void PrintTo(const SaveCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveTargets : public ScratchFolder, public ::testing::WithParamInterface<SaveCase> {};

// Each case prepares its target, saves a one-cell sheet to it, compares the message (empty when no
// error is expected) and then checks the disk through its own check.
TEST_P(SaveTargets, ReplaceWhatMayBeReplacedAndTouchNothingElse) {
  const SaveCase& c = GetParam();
  const std::string path = c.make(folder_);
  grid::CellGrid sheet = StartSheet();
  sheet.setCell(0, 1, "5");
  std::string message;
  try {
    SaveWorkbook(sheet, path, kPointLocale);
  } catch (const WorkbookError& error) {
    message = error.what();
  }
  if (c.error.empty()) {
    EXPECT_EQ(message, "");
  } else {
    EXPECT_EQ(message, "Cannot save " + path + ": " + c.error);
  }
  c.check(folder_);
}

// The path is built with the system's separator and returned as the target to save to or to check.
std::string Old(const fs::path& folder, const std::string& name) {
  WriteBytes((folder / name).string(), kOld);
  return (folder / name).string();
}

void ExpectOld(const fs::path& folder, const std::string& name) {
  EXPECT_EQ(ReadBytes((folder / name).string()), kOld);
}

// Names are joined with single spaces after sorting, and folders appear as entries too. For
// example, a chain of links gives "a a/b a/b/second.xls data data/real.xls first.xls".
std::string Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& name : names)
    joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

// 125 Cyrillic letters, "a" and ".xls": 255 bytes, the longest name ext4 takes.
std::string LongestName() {
  std::string name;
  for (int i = 0; i < 125; ++i)
    name += "ж";
  return name + "a.xls";
}

// Two cases expect this message: a file with no write bit, and a file that allows no access at
// all.
const std::string kReadOnly =
    "the file is read-only; save under another name or make the file writable";

INSTANTIATE_TEST_SUITE_P(
    FileSystem, SaveTargets,
    ::testing::Values(
        SaveCase{"ReadOnlyFile",
                 [](const fs::path& folder) {
                   const std::string path = Old(folder, "spec.xls");
                   // Read for everyone and write for no one, so only the missing write bit blocks
                   // the save.
                   fs::permissions(path, fs::perms::owner_read | fs::perms::group_read |
                                             fs::perms::others_read);
                   return path;
                 },
                 kReadOnly,
                 [](const fs::path& folder) {
                   ExpectOld(folder, "spec.xls");
                   EXPECT_EQ(Entries(folder), "spec.xls");
                 }},
        SaveCase{"NoAccessFileOfAnotherUser",
                 [](const fs::path& folder) {
                   const std::string path = Old(folder, "spec.xls");
                   // With no access at all, and owned by another user when the test runs as root,
                   // the save must still give the read-only message.
                   fs::permissions(path, fs::perms::none);
                   if (::geteuid() == 0) {
                     EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
                   }
                   return path;
                 },
                 kReadOnly,
                 [](const fs::path& folder) {
                   // Reading is given back first, because without root even the owner cannot read
                   // a mode-none file to compare its bytes.
                   fs::permissions(folder / "spec.xls", fs::perms::owner_read);
                   ExpectOld(folder, "spec.xls");
                   EXPECT_EQ(Entries(folder), "spec.xls");
                 }},
        SaveCase{"SymbolicLinkIsWrittenThrough",
                 [](const fs::path& folder) {
                   // The save must write to the file the link names and leave the link itself a
                   // link.
                   fs::create_directory(folder / "elsewhere");
                   Old(folder, "elsewhere/real.xls");
                   fs::create_symlink(folder / "elsewhere/real.xls", folder / "link.xls");
                   return (folder / "link.xls").string();
                 },
                 "",
                 [](const fs::path& folder) {
                   EXPECT_EQ(TypeOf((folder / "link.xls").string()), fs::file_type::symlink);
                   EXPECT_TRUE(IsWorkbook((folder / "elsewhere/real.xls").string()));
                   EXPECT_EQ(Entries(folder), "elsewhere elsewhere/real.xls link.xls");
                 }},
        SaveCase{"RelativeAndChainedLinks",
                 [](const fs::path& folder) {
                   fs::create_directories(folder / "a/b");
                   fs::create_directory(folder / "data");
                   Old(folder, "data/real.xls");
                   // first.xls -> a/b/second.xls -> ../../data/real.xls
                   fs::create_symlink("../../data/real.xls", folder / "a/b/second.xls");
                   fs::create_symlink("a/b/second.xls", folder / "first.xls");
                   return (folder / "first.xls").string();
                 },
                 "",
                 [](const fs::path& folder) {
                   EXPECT_EQ(TypeOf((folder / "first.xls").string()), fs::file_type::symlink);
                   EXPECT_EQ(TypeOf((folder / "a/b/second.xls").string()), fs::file_type::symlink);
                   EXPECT_TRUE(IsWorkbook((folder / "data/real.xls").string()));
                   EXPECT_EQ(Entries(folder), "a a/b a/b/second.xls data data/real.xls first.xls");
                 }},
        SaveCase{"DanglingLinkCreatesTheFileItNames",
                 [](const fs::path& folder) {
                   fs::create_directory(folder / "data");
                   // The link's target does not exist yet; the save must create data/new.xls and
                   // keep link.xls as a link.
                   fs::create_symlink("data/new.xls", folder / "link.xls");
                   return (folder / "link.xls").string();
                 },
                 "",
                 [](const fs::path& folder) {
                   EXPECT_EQ(TypeOf((folder / "link.xls").string()), fs::file_type::symlink);
                   EXPECT_TRUE(IsWorkbook((folder / "data/new.xls").string()));
                   EXPECT_EQ(Entries(folder), "data data/new.xls link.xls");
                 }},
        SaveCase{"LinkLoop",
                 [](const fs::path& folder) {
                   // a.xls and b.xls point at each other, so resolving either one never ends; the
                   // save must fail and create nothing.
                   fs::create_symlink("b.xls", folder / "a.xls");
                   fs::create_symlink("a.xls", folder / "b.xls");
                   return (folder / "a.xls").string();
                 },
                 "its symbolic links form a loop. System message: Too many levels of symbolic "
                 "links",
                 [](const fs::path& folder) { EXPECT_EQ(Entries(folder), "a.xls b.xls"); }},
        SaveCase{"Fifo",
                 [](const fs::path& folder) {
                   // Opening a FIFO for writing blocks until a reader opens it, so the save must
                   // recognise the FIFO without writing to it.
                   EXPECT_EQ(::mkfifo((folder / "pipe.xls").c_str(), 0666), 0);
                   return (folder / "pipe.xls").string();
                 },
                 "it is a pipe (FIFO), not a file; nothing was written to it",
                 [](const fs::path& folder) {
                   EXPECT_EQ(TypeOf((folder / "pipe.xls").string()), fs::file_type::fifo);
                   EXPECT_EQ(Entries(folder), "pipe.xls");
                 }},
        SaveCase{"DeviceBehindALink",
                 [](const fs::path& folder) {
                   // The target is reached only through the link, so the device has to be detected
                   // after the link is followed.
                   fs::create_symlink("/dev/null", folder / "null.xls");
                   return (folder / "null.xls").string();
                 },
                 "it is a device, not a file; nothing was written to it",
                 [](const fs::path& folder) {
                   EXPECT_EQ(TypeOf("/dev/null"), fs::file_type::character);
                   EXPECT_EQ(Entries(folder), "null.xls");
                 }},
        SaveCase{"Device", [](const fs::path&) { return std::string("/dev/null"); },
                 "it is a device, not a file; nothing was written to it",
                 [](const fs::path&) { EXPECT_EQ(TypeOf("/dev/null"), fs::file_type::character); }},
        SaveCase{"LongestNameTheFileSystemTakes",
                 [](const fs::path& folder) {
                   // The name is right at the length limit, and the save must still replace the
                   // old bytes without leaving a second entry.
                   const std::string path = Old(folder, LongestName());
                   EXPECT_EQ(fs::path(path).filename().string().size(), 255u);
                   return path;
                 },
                 "",
                 [](const fs::path& folder) {
                   EXPECT_TRUE(IsWorkbook((folder / LongestName()).string()));
                   EXPECT_EQ(Entries(folder), LongestName());
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The save writes a new file rather than writing in place, since the inode changes. The new file
// must still carry the old file's mode, and when the test runs as root also its owner and group,
// which are then set to nobody.
TEST_F(ScratchFolder, SaveKeepsTheOwnerAndModeOfTheFileItReplaces) {
  const std::string path = PathOf("spec.xls");
  WriteBytes(path, kOld);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  SaveWorkbook(StartSheet(), path, kPointLocale);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST_F(ScratchFolder, SaveRefusesAFileOfAnotherUserThatOnlyTheOwnerMayWrite) {
  // Root lends the file to nobody's neighbour: the folder is writable for all, the file only
  // for its owner (root), so nobody could replace it through the folder but must not.
  const std::string path = PathOf("spec.xls");
  WriteBytes(path, kOld);
  // The folder gets full permissions for everyone, while the file is writable only by its owner.
  fs::permissions(folder_, fs::perms::all);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  // The skip comes after the setup; only root can act as another user through AsNobody.
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to act as another user";
  const std::string expected =
      "Cannot save " + path +
      ": you have no permission to change the file; save under another name";
  const int status = AsNobody([&] {
    try {
      SaveWorkbook(StartSheet(), path, kPointLocale);
      return 1;
    } catch (const WorkbookError& error) {
      return std::string(error.what()) == expected ? 0 : 2;
    }
  });
  // 0 means the expected message was given; the other codes are the ones set in AsNobody and in
  // the lambda.
  EXPECT_EQ(status, 0) << "1: saved, 2: another message, 99: could not become nobody";
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spec.xls"});
}

// --- a save killed while it writes -----------------------------------------------------------

// The descriptor of an unnamed file being written in `folder` by process `pid`, as
// /proc/<pid>/fd shows it ("<folder>/#1234 (deleted)").
bool WritesUnnamedFileIn(pid_t pid, const fs::path& folder) {
  // Each entry of /proc/<pid>/fd is a link to what that descriptor has open.
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(fds.c_str());
  if (dir == nullptr)
    return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    char target[4096];
    const std::string link = fds + "/" + entry->d_name;
    // readlink does not add a terminating zero, so the returned length sets the string's size; one
    // byte is kept spare.
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    // Entries such as "." and "..", or descriptors closed between readdir and readlink, give no
    // link text and are skipped.
    if (length <= 0)
      continue;
    const std::string text(target, static_cast<std::size_t>(length));
    // A descriptor open on a name in the folder starting with "#" or ".~" counts as the save being
    // in the middle of writing.
    if (text.starts_with((folder / "#").string()) || text.starts_with((folder / ".~").string())) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

TEST_F(ScratchFolder, KilledSaveLeavesTheOldFileAndNothingElse) {
  // The largest sheet the format holds, so that the write takes a while.
  grid::CellGrid sheet = StartSheet();
  // Each cell of rows 1 to 65535 holds a decimal text; row 2, column 3, for example, holds
  // "17.125".
  sheet.setRowCount(65536);
  for (int r = 1; r < sheet.rowCount(); ++r) {
    for (int c = 0; c < kSheetCols; ++c)
      sheet.setCell(c, r, std::to_string(r * 7 + c) + ".125");
  }
  const std::string path = PathOf("spec.xls");
  int killedWhileWriting = 0;
  // There are at most 20 attempts, and the loop stops early once five kills have landed while the
  // file was being written.
  for (int attempt = 0; attempt < 20 && killedWhileWriting < 5; ++attempt) {
    WriteBytes(path, kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child saves in a loop forever; only the SIGKILL below ends it, so it never returns into
    // the test.
    if (child == 0) {
      for (;;)
        SaveWorkbook(sheet, path, kPointLocale);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool writing = false;
    // The parent polls the child's descriptors until the partial file appears or 20 seconds pass,
    // then kills the child at once.
    while (!writing && std::chrono::steady_clock::now() < deadline)
      writing = WritesUnnamedFileIn(child, folder_);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The first save may have gone through before the kill: then the new file is whole.
    const std::string now = ReadBytes(path);
    // Old bytes count as a kill during writing only if the partial file was actually seen;
    // otherwise a save finished first and the whole new workbook must load.
    if (now == kOld) {
      killedWhileWriting += writing ? 1 : 0;
    } else {
      ASSERT_TRUE(IsWorkbook(path));
      grid::CellGrid loaded = StartSheet();
      LoadWorkbook(loaded, path, kPointLocale);
      EXPECT_EQ(loaded.cell(6, 65535), sheet.cell(6, 65535));
    }
    // In either outcome no partial or temporary file may be left beside spec.xls.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spec.xls"}) << "attempt " << attempt;
  }
  EXPECT_GE(killedWhileWriting, 1) << "no kill landed while the file was being written";
}

// --- loading -------------------------------------------------------------------------------

struct LoadCase {
  const char* name;
  std::function<std::string(const fs::path& folder)> make;  // returns the path to load
  // The expected text is compared in full after "Cannot load <path>: ".
  std::string error;                                        // after "Cannot load <path>: "
};

void PrintTo(const LoadCase& c, std::ostream* out) {
  *out << c.name;
}

class LoadSources : public ScratchFolder, public ::testing::WithParamInterface<LoadCase> {};

// A refused load must give the expected message, leave the sheet's texts as they were and create
// nothing in the folder.
TEST_P(LoadSources, RefuseWithoutBlockingAndLeaveTheSheet) {
  const LoadCase& c = GetParam();
  const std::string path = c.make(folder_);
  const std::string entries = Entries(folder_);
  grid::CellGrid sheet = StartSheet();
  sheet.setCell(0, 1, "5");
  // The sheet is copied so that the texts after a failed load can be compared with the texts
  // before it.
  const grid::CellGrid before = sheet;
  // A load that blocks fails the test instead of hanging it.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    // The watchdog waits at most 200 times 50 ms, that is 10 seconds. After that std::_Exit ends
    // the whole test process, since a blocked open on a FIFO could not be interrupted otherwise.
    for (int i = 0; i < 200 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
      std::fprintf(stderr, "loading %s blocked\n", path.c_str());
      std::_Exit(3);
    }
  });
  std::string message;
  try {
    LoadWorkbook(sheet, path, kPointLocale);
  } catch (const WorkbookError& error) {
    message = error.what();
  }
  done = true;
  watchdog.join();
  EXPECT_EQ(message, "Cannot load " + path + ": " + c.error);
  EXPECT_EQ(AllTexts(sheet), AllTexts(before));
  EXPECT_EQ(Entries(folder_), entries);
}

// A sparse file of `size` bytes that starts like a workbook.
std::string Sparse(const fs::path& folder, std::uint64_t size) {
  // resize_file extends the file with zero bytes, so everything after the signature reads as
  // zeros.
  const std::string path = (folder / "huge.xls").string();
  WriteBytes(path, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  fs::resize_file(path, size);
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    FileSystem, LoadSources,
    ::testing::Values(
        LoadCase{"Fifo",
                 [](const fs::path& folder) {
                   EXPECT_EQ(::mkfifo((folder / "pipe.xls").c_str(), 0666), 0);
                   return (folder / "pipe.xls").string();
                 },
                 "it is a pipe (FIFO), not a file"},
        LoadCase{"DevZeroBehindAnXlsName",
                 [](const fs::path& folder) {
                   fs::create_symlink("/dev/zero", folder / "x.xls");
                   return (folder / "x.xls").string();
                 },
                 "it is a device, not a file"},
        LoadCase{"Device", [](const fs::path&) { return std::string("/dev/zero"); },
                 "it is a device, not a file"},
        LoadCase{"DanglingLink",
                 [](const fs::path& folder) {
                   fs::create_symlink("gone.xls", folder / "x.xls");
                   return (folder / "x.xls").string();
                 },
                 "there is no such file. System message: No such file or directory"},
        LoadCase{"OneByteBeyondTheLimit",
                 [](const fs::path& folder) { return Sparse(folder, kMaxWorkbookFileBytes + 1); },
                 "the file has 2147483649 bytes, more than an Excel 97-2003 workbook can have "
                 "(2 GB, 2147483648 bytes); it is not one"},
        LoadCase{"FortyGigabytes",
                 [](const fs::path& folder) { return Sparse(folder, 40ull << 30); },
                 "the file has 42949672960 bytes, more than an Excel 97-2003 workbook can have "
                 "(2 GB, 2147483648 bytes); it is not one"},
        LoadCase{"LargeFileWithABrokenHeaderIsRefusedByItsHeader",
                 // The signature, then zeros: a byte order of 0 and no sector sizes.
                 [](const fs::path& folder) { return Sparse(folder, 1ull << 30); },
                 "the workbook is damaged and cannot be read; if another spreadsheet program "
                 "opens it, save it from there as an Excel 97-2003 workbook (.xls). Technical "
                 "detail: Compound file byte order: expected 0xFFFE, found 0x0000"},
        LoadCase{"LargeTextFileIsRefusedByItsFirstBytes",
                 [](const fs::path& folder) {
                   // Text, then a sparse rest up to 1 GB: refused without reading it.
                   const std::string path = (folder / "big.xls").string();
                   // The line is repeated until the text covers at least xls::kIdentifyBytes, the
                   // part the first-bytes check looks at.
                   std::string lines;
                   while (lines.size() < xls::kIdentifyBytes)
                     lines += "count;diameter\n";
                   WriteBytes(path, lines);
                   // The file then grows to 1 GiB, so reading all of it before deciding would be
                   // slow.
                   fs::resize_file(path, 1ull << 30);
                   return path;
                 },
                 "it looks like a text file (such as CSV), not an Excel 97-2003 workbook; open "
                 "it in a spreadsheet program and save it as an Excel 97-2003 workbook (.xls). "
                 "Technical detail: the file starts with 63 6F 75 6E 74 3B 64 69, not with the "
                 "workbook signature D0 CF 11 E0 A1 B1 1A E1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScratchFolder, LoadRefusesAFileTheUserMayNotRead) {
  const std::string path = PathOf("spec.xls");
  SaveWorkbook(StartSheet(), path, kPointLocale);
  // Only the owner may write and no one may read, while the folder is open to everyone; as nobody,
  // the load must be refused for lack of read permission.
  fs::permissions(path, fs::perms::owner_write);
  fs::permissions(folder_, fs::perms::all);
  const std::string expected = "Cannot load " + path +
                               ": you have no permission to read the file. System message: "
                               "Permission denied";
  const int status = AsNobody([&] {
    grid::CellGrid sheet = StartSheet();
    try {
      LoadWorkbook(sheet, path, kPointLocale);
      return 1;
    } catch (const WorkbookError& error) {
      return std::string(error.what()) == expected ? 0 : 2;
    }
  });
  // The test is skipped here when the body ran in this process instead of as nobody.
  if (status == -1)
    GTEST_SKIP() << "the owner may read the file here";
  EXPECT_EQ(status, 0) << "1: loaded, 2: another message, 99: could not become nobody";
}

TEST_F(ScratchFolder, LoadReadsTheSizeTheFileHadWhenOpenedWhileItGrows) {
  grid::CellGrid sheet = StartSheet();
  sheet.setRowCount(2000);
  for (int r = 1; r < sheet.rowCount(); ++r)
    sheet.setCell(0, r, std::to_string(r));
  const std::string path = PathOf("growing.xls");
  // 2000 rows, with the row number in column 0, give a file large enough for the appender to add
  // data while it is read.
  SaveWorkbook(sheet, path, kPointLocale);
  // Another program appends to the file as fast as it can while it is loaded.
  std::atomic<bool> stop{false};
  std::thread appender([&] {
    // The appender adds 64 KiB blocks of zeros and flushes each one, so the file keeps growing on
    // disk during the load.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const std::string block(1 << 16, '\0');
    while (!stop) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      out.flush();
    }
  });
  grid::CellGrid loaded = StartSheet();
  try {
    LoadWorkbook(loaded, path, kPointLocale);
  } catch (...) {
    stop = true;
    appender.join();
    throw;
  }
  stop = true;
  appender.join();
  // The load must stop at the size the file had when it was opened, so the 2000 rows come back
  // intact despite the appended zeros.
  EXPECT_EQ(loaded.rowCount(), 2000);
  EXPECT_EQ(loaded.cell(0, 1999), "1999");
}

}  // namespace
}  // namespace sumarm
