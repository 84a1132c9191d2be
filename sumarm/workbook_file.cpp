#include "sumarm/workbook_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <random>
#include <system_error>

#include "xls/compound_file.h"
#include "xls/compound_file_format.h"
#include "xls/file_kind.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h names a function of its own so.
#undef ReplaceFile
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sumarm {
namespace {

namespace fs = std::filesystem;

enum class Direction { Saving, Loading };

// Links followed before a chain counts as a loop, as the kernel counts them.
constexpr int kMaxLinkHops = 40;

#ifdef _WIN32
// The path as the wide functions below take it: full, and in the long form (\\?\) that is
// not held to MAX_PATH (260 units) for the whole path. The full form comes from
// GetFullPathNameW, which does what Windows does to every short-form path: "/" becomes "\",
// "." and ".." go, trailing dots and blanks of a name go.
fs::path NativePath(const fs::path& path) {
  const std::wstring& text = path.native();
  if (text.empty() || text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\"))
    return path;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size =
        ::GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0)
      return path;  // the open below reports what is wrong with it
    if (size < full.size()) {
      full.resize(size);
      break;
    }
    full.resize(size);
  }
  if (full.starts_with(L"\\\\.\\"))
    return full;  // a device name such as NUL
  if (full.starts_with(L"\\\\"))
    return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}
#endif

fs::path PathFromUtf8(const std::string& utf8) {
  const fs::path path(std::u8string(utf8.begin(), utf8.end()));
#ifdef _WIN32
  return NativePath(path);
#else
  return path;
#endif
}

WorkbookError Failure(Direction direction, const std::string& shown, const std::string& reason) {
  return WorkbookError((direction == Direction::Saving ? "Cannot save " : "Cannot load ") + shown +
                       ": " + reason);
}

// The system's reason in plain words where there are some, with the system's own text after.
std::string Reason(std::error_code error, Direction direction) {
  const bool saving = direction == Direction::Saving;
  std::string plain;
  if (error == std::errc::no_such_file_or_directory) {
    plain = saving ? "its folder does not exist" : "there is no such file";
  } else if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    plain = saving ? "you have no permission to write in its folder"
                   : "you have no permission to read the file";
  } else if (error == std::errc::read_only_file_system) {
    plain = "the disk is read-only";
  } else if (error == std::errc::no_space_on_device) {
    plain = "the disk is full";
  } else if (error == std::errc::file_too_large) {
    plain = "the file is larger than the disk or your account allows";
  } else if (error == std::errc::filename_too_long) {
    plain = "the name is longer than the file system allows";
  } else if (error == std::errc::not_a_directory) {
    plain = "a part of the path is a file, not a folder";
  } else if (error == std::errc::too_many_symbolic_link_levels) {
    plain = "its symbolic links form a loop";
  } else if (error == std::errc::io_error) {
    plain = "the disk reported an error";
  }
  return plain.empty() ? error.message() : plain + ". System message: " + error.message();
}

std::error_code LastError() {
  return {errno, std::generic_category()};
}

#ifdef _WIN32
// Another program has the file open and does not share it, as spreadsheet programs keep the
// workbooks they show.
std::string InUse(Direction direction, DWORD code) {
  return std::string(direction == Direction::Saving
                         ? "the file is open in another program; close it there and save again"
                         : "the file is open in another program that does not let others read "
                           "it; close it there and load it again") +
         ". System message: Windows error " + std::to_string(code);
}

bool IsInUse(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
         code == ERROR_USER_MAPPED_FILE;
}

// Windows' error codes as the portable conditions the messages above know.
std::error_code FromWindows(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::make_error_code(std::errc::filename_too_long);
    case ERROR_DIRECTORY:
      return std::make_error_code(std::errc::not_a_directory);
    case ERROR_CANT_RESOLVE_FILENAME:
      return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
      return std::make_error_code(std::errc::io_error);
    default:
      return {static_cast<int>(code), std::system_category()};
  }
}

// The longest name of one folder entry, in UTF-16 units (NTFS, and FAT's long names).
constexpr std::size_t kMaxNameUnits = 255;

// Refuses a name no Windows file system takes before anything looks for the file, which
// would otherwise report a missing file or a broken disk.
void CheckNameLengths(const fs::path& path, Direction direction, const std::string& shown) {
  for (const fs::path& part : path) {
    if (part.native().size() > kMaxNameUnits) {
      throw Failure(direction, shown,
                    "the name is longer than the file system allows (255 characters for one "
                    "name, counted by Windows)");
    }
  }
}

// What is at a path: nothing (not found), a folder, a device, a file; for a file whether it
// is read-only.
struct Entry {
  fs::file_type type = fs::file_type::not_found;
  bool readOnly = false;
};

Entry Look(const fs::path& path, Direction direction, const std::string& shown) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
      return {};
    if (IsInUse(code))
      throw Failure(direction, shown, InUse(direction, code));
    throw Failure(direction, shown, Reason(FromWindows(code), direction));
  }
  const DWORD attributes = data.dwFileAttributes;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return {fs::file_type::directory, false};
  if (attributes & FILE_ATTRIBUTE_DEVICE)
    return {fs::file_type::character, false};
  return {fs::file_type::regular, (attributes & FILE_ATTRIBUTE_READONLY) != 0};
}
#endif

// What is at a path that is not a regular file, or nothing for a regular file.
std::optional<std::string> NotAFile(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
      return std::nullopt;
    case fs::file_type::directory:
      return "it is a folder, not a file";
    case fs::file_type::fifo:
      return "it is a pipe (FIFO), not a file";
    case fs::file_type::block:
    case fs::file_type::character:
      return "it is a device, not a file";
    case fs::file_type::socket:
      return "it is a socket, not a file";
    default:
      return "it is not a regular file";
  }
}

// --- saving ----------------------------------------------------------------------------

// The file a save replaces: the path itself, or the end of its chain of symbolic links. A
// relative link counts from the folder holding it. A dangling link ends at the file it names,
// which the save then creates.
fs::path FollowLinks(fs::path path, const std::string& shown) {
#ifdef _WIN32
  // Windows' links and junctions are resolved by the system as the file is opened; a save
  // replaces the link itself (as Windows programs do).
  (void)shown;
  return path;
#else
  for (int hops = 0;; ++hops) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
      return path;
    if (error)
      throw Failure(Direction::Saving, shown, Reason(error, Direction::Saving));
    if (status.type() != fs::file_type::symlink)
      return path;
    if (hops == kMaxLinkHops) {
      throw Failure(Direction::Saving, shown,
                    Reason(std::make_error_code(std::errc::too_many_symbolic_link_levels),
                           Direction::Saving));
    }
    const fs::path next = fs::read_symlink(path, error);
    if (error)
      throw Failure(Direction::Saving, shown, Reason(error, Direction::Saving));
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
#endif
}

// What the new file takes over from the one it replaces.
struct OldFile {
#ifndef _WIN32
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
#endif
};

// Refuses, before anything is written, a target that is not a regular file or that the user
// may not change. Returns what the replacement keeps of an existing file.
std::optional<OldFile> CheckTarget(const fs::path& target, const std::string& shown) {
#ifdef _WIN32
  CheckNameLengths(target, Direction::Saving, shown);
  const Entry entry = Look(target, Direction::Saving, shown);
  if (entry.type == fs::file_type::not_found)
    return std::nullopt;
  if (const auto what = NotAFile(entry.type))
    throw Failure(Direction::Saving, shown, *what + "; nothing was written to it");
  if (entry.readOnly) {
    throw Failure(Direction::Saving, shown,
                  "the file is read-only; save under another name or make the file writable");
  }
  // A program that holds the file open without sharing it would make the last step fail:
  // say so before anything is written.
  const HANDLE probe =
      ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (IsInUse(code))
      throw Failure(Direction::Saving, shown, InUse(Direction::Saving, code));
  } else {
    ::CloseHandle(probe);
  }
  return OldFile{};
#else
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (status.type() == fs::file_type::not_found)
    return std::nullopt;
  if (error)
    throw Failure(Direction::Saving, shown, Reason(error, Direction::Saving));
  if (const auto what = NotAFile(status.type()))
    throw Failure(Direction::Saving, shown, *what + "; nothing was written to it");
  // Also for root, who could write anyway: a file that no one may write is meant to stay.
  constexpr fs::perms kAnyWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((status.permissions() & kAnyWrite) == fs::perms::none) {
    throw Failure(Direction::Saving, shown,
                  "the file is read-only; save under another name or make the file writable");
  }
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0)
    throw Failure(Direction::Saving, shown, Reason(LastError(), Direction::Saving));
  // The caller's own right to change the file, by owner, group and access lists; replacing it
  // would otherwise only need the folder's.
  if (::geteuid() != 0 && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    const std::error_code denied = LastError();
    if (denied == std::errc::permission_denied || denied == std::errc::operation_not_permitted) {
      throw Failure(Direction::Saving, shown,
                    "you have no permission to change the file; save under another name");
    }
    throw Failure(Direction::Saving, shown, Reason(denied, Direction::Saving));
  }
  return OldFile{info.st_mode, info.st_uid, info.st_gid};
#endif
}

std::string TemporaryName() {
  static std::random_device random;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
  return std::string(kTemporaryNamePrefix) + digits + kTemporaryNameSuffix;
}

// The new content on its way to the target's place, in the target's folder so that the last
// step is a rename. On Linux it has no name until it is complete, so a crash leaves nothing.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& folder, const std::string& shown)
      : folder_(folder.empty() ? fs::path(".") : folder), shown_(shown) {
#if defined(__linux__) && defined(O_TMPFILE)
    descriptor_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor_ >= 0)
      return;
    // Kernels and file systems without unnamed files say so in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      Fail(LastError());
#endif
    CreateNamed();
  }

  ~TemporaryFile() {
    if (descriptor_ >= 0)
      CloseDescriptor();
    if (!committed_ && !name_.empty()) {
#ifdef _WIN32
      ::DeleteFileW(name_.c_str());
#else
      std::error_code ignored;
      fs::remove(name_, ignored);
#endif
    }
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 30);
      const long long written = WriteSome(bytes.data() + done, chunk);
      if (written < 0) {
        if (errno == EINTR)
          continue;
        Fail(LastError());
      }
      if (written == 0)
        Fail(std::make_error_code(std::errc::no_space_on_device));
      done += static_cast<std::size_t>(written);
    }
  }

  // Gives the file the old one's permissions (and owner and group where the system lets us)
  // and flushes it to the disk.
  void Finish(const std::optional<OldFile>& old) {
#ifndef _WIN32
    if (old) {
      if (old->owner != ::geteuid() || old->group != ::getegid()) {
        // Only root may give a file away; anyone may pick one of their own groups.
        if (::fchown(descriptor_, old->owner, old->group) != 0 &&
            ::fchown(descriptor_, static_cast<uid_t>(-1), old->group) != 0) {
          // The file becomes ours, in our group; the mode below still applies.
        }
      }
      if (::fchmod(descriptor_, old->mode & 0777) != 0)
        Fail(LastError());
    }
    if (::fsync(descriptor_) != 0)
      Fail(LastError());
#else
    (void)old;
    if (_commit(descriptor_) != 0)
      Fail(LastError());
#endif
  }

  // Puts the finished file in the target's place.
  void Replace(const fs::path& target) {
#if defined(__linux__) && defined(O_TMPFILE)
    if (name_.empty())
      LinkUnnamed();
#endif
    if (!CloseDescriptor())
      Fail(LastError());
#ifdef _WIN32
    if (!::MoveFileExW(name_.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      const DWORD code = ::GetLastError();
      // Refused for the target, not the folder: the new file was just made in it. Either the
      // target was opened meanwhile without sharing, or it cannot be replaced at all.
      if (IsInUse(code) || code == ERROR_ACCESS_DENIED) {
        throw Failure(Direction::Saving, shown_,
                      IsInUse(code) ? InUse(Direction::Saving, code)
                                    : "the file cannot be replaced; it may be open in another "
                                      "program or you may have no permission to change it. "
                                      "System message: Windows error " +
                                          std::to_string(code));
      }
      Fail(FromWindows(code));
    }
#else
    std::error_code error;
    fs::rename(name_, target, error);
    if (error)
      Fail(error);
#endif
    committed_ = true;
    SyncFolder();
  }

 private:
  [[noreturn]] void Fail(std::error_code error) {
    throw Failure(Direction::Saving, shown_, Reason(error, Direction::Saving));
  }

  void CreateNamed() {
    for (int attempt = 0;; ++attempt) {
      name_ = folder_ / TemporaryName();
      if (OpenNamed())
        return;
      const std::error_code error = LastError();
      if (error != std::errc::file_exists || attempt == 100) {
        name_.clear();
        Fail(error);
      }
    }
  }

#ifdef _WIN32
  bool OpenNamed() {
    const errno_t result =
        _wsopen_s(&descriptor_, name_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                  _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (result != 0)
      errno = result;
    return result == 0;
  }
  long long WriteSome(const std::uint8_t* data, std::size_t size) {
    return _write(descriptor_, data, static_cast<unsigned>(size));
  }
  bool CloseDescriptor() {
    const int result = _close(descriptor_);
    descriptor_ = -1;
    return result == 0;
  }
  void SyncFolder() {}
#else
  bool OpenNamed() {
    descriptor_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return descriptor_ >= 0;
  }
  long long WriteSome(const std::uint8_t* data, std::size_t size) {
    return ::write(descriptor_, data, size);
  }
  bool CloseDescriptor() {
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0;
  }
  // The rename reaches the disk with the folder's entry; a failure here loses nothing that
  // the rename has not already made visible.
  void SyncFolder() {
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }
#endif

#if defined(__linux__) && defined(O_TMPFILE)
  // A name for the complete file, for the rename to move: linking through /proc needs no
  // privilege; AT_EMPTY_PATH (where /proc is missing) needs CAP_DAC_READ_SEARCH.
  void LinkUnnamed() {
    char own[40];
    std::snprintf(own, sizeof own, "/proc/self/fd/%d", descriptor_);
    for (int attempt = 0;; ++attempt) {
      name_ = folder_ / TemporaryName();
      if (::linkat(AT_FDCWD, own, AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
      if (errno == ENOENT && ::linkat(descriptor_, "", AT_FDCWD, name_.c_str(), AT_EMPTY_PATH) == 0)
        return;
      const std::error_code error = LastError();
      if (error != std::errc::file_exists || attempt == 100) {
        name_.clear();
        Fail(error);
      }
    }
  }
#endif

  fs::path folder_;
  std::string shown_;
  fs::path name_;  // empty while the file has no name
  int descriptor_ = -1;
  bool committed_ = false;
};

// --- loading ---------------------------------------------------------------------------

std::string ByteText(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%s%02X", i == 0 ? "" : " ", bytes[i]);
    text += buffer;
  }
  return text;
}

constexpr const char* kSaveAsXls =
    "open it in a spreadsheet program and save it as an Excel 97-2003 workbook (.xls)";

// What a file that is not a compound document is, and what to do with it.
std::string NotACompoundFile(xls::FileKind kind, std::span<const std::uint8_t> head) {
  std::string plain;
  switch (kind) {
    case xls::FileKind::Empty:
      return "the file is empty; it is not an Excel 97-2003 workbook";
    case xls::FileKind::ZipArchive:
      plain = std::string(
                  "it is an .xlsx workbook (Excel 2007 or later), not an Excel 97-2003 "
                  "workbook; ") +
              kSaveAsXls;
      break;
    case xls::FileKind::OldBiff:
      plain = std::string("it is an Excel 5.0/95 or older workbook, which is not read here; ") +
              kSaveAsXls;
      break;
    case xls::FileKind::WebPage:
      plain = std::string(
                  "it looks like a web page (HTML or XML), as some programs save under an "
                  ".xls name, not an Excel 97-2003 workbook; ") +
              kSaveAsXls;
      break;
    case xls::FileKind::Text:
      plain = std::string(
                  "it looks like a text file (such as CSV), not an Excel 97-2003 "
                  "workbook; ") +
              kSaveAsXls;
      break;
    case xls::FileKind::CompoundFile:
    case xls::FileKind::Unknown:
      plain = "it is not an Excel 97-2003 workbook, nor a file a spreadsheet program saves";
      break;
  }
  return plain + ". Technical detail: the file starts with " + ByteText(head) +
         ", not with the workbook signature D0 CF 11 E0 A1 B1 1A E1";
}

// A file opened for reading, which must be a regular file.
class FileReader {
 public:
  FileReader(const fs::path& path, const std::string& shown) : shown_(shown) {
#ifdef _WIN32
    // Shared with writers: spreadsheet programs keep the workbooks they show open for writing,
    // and those must still load. The size read is the size at opening, as on Linux.
    const errno_t result =
        _wsopen_s(&descriptor_, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    if (result != 0) {
      const DWORD code = static_cast<DWORD>(_doserrno);
      if (IsInUse(code))
        Fail(InUse(Direction::Loading, code));
      Fail(Reason(code != 0 ? FromWindows(code) : std::error_code{result, std::generic_category()},
                  Direction::Loading));
    }
    struct _stat64 info {};
    if (_fstat64(descriptor_, &info) != 0)
      Fail(Reason(LastError(), Direction::Loading));
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
      Fail(*NotAFile((info.st_mode & _S_IFMT) == _S_IFDIR   ? fs::file_type::directory
                     : (info.st_mode & _S_IFMT) == _S_IFIFO ? fs::file_type::fifo
                     : (info.st_mode & _S_IFMT) == _S_IFCHR ? fs::file_type::character
                                                            : fs::file_type::unknown));
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
#else
    // Without blocking: opening a FIFO for reading would wait for a writer.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor_ < 0)
      Fail(Reason(LastError(), Direction::Loading));
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0)
      Fail(Reason(LastError(), Direction::Loading));
    // Checked again on what was opened: the path may have changed since it was looked at.
    if (!S_ISREG(info.st_mode)) {
      Fail(*NotAFile(S_ISDIR(info.st_mode)    ? fs::file_type::directory
                     : S_ISFIFO(info.st_mode) ? fs::file_type::fifo
                     : S_ISCHR(info.st_mode)  ? fs::file_type::character
                     : S_ISBLK(info.st_mode)  ? fs::file_type::block
                                              : fs::file_type::unknown));
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
#endif
  }

  ~FileReader() {
#ifdef _WIN32
    _close(descriptor_);
#else
    ::close(descriptor_);
#endif
  }

  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  std::uint64_t size() const {
    return size_;
  }

  // Reads exactly `count` bytes into `out`; a file that ends sooner has shrunk meanwhile.
  void Read(std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      const std::size_t chunk = std::min<std::size_t>(count - done, 1 << 30);
#ifdef _WIN32
      const long long got = _read(descriptor_, out + done, static_cast<unsigned>(chunk));
#else
      const long long got = ::read(descriptor_, out + done, chunk);
#endif
      if (got < 0) {
        if (errno == EINTR)
          continue;
        Fail(Reason(LastError(), Direction::Loading));
      }
      if (got == 0) {
        Fail(
            "the file became shorter while it was read; load it again once the program "
            "writing it has finished");
      }
      done += static_cast<std::size_t>(got);
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) {
    throw Failure(Direction::Loading, shown_, reason);
  }

  std::string shown_;
  int descriptor_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace

void ReplaceFile(const std::string& utf8Path, std::span<const std::uint8_t> bytes) {
  const fs::path target = FollowLinks(PathFromUtf8(utf8Path), utf8Path);
  const std::optional<OldFile> old = CheckTarget(target, utf8Path);
  TemporaryFile temporary(target.parent_path(), utf8Path);
  temporary.Write(bytes);
  temporary.Finish(old);
  temporary.Replace(target);
}

std::vector<std::uint8_t> ReadWorkbookFile(const std::string& utf8Path) {
  const fs::path path = PathFromUtf8(utf8Path);
  // Looked at before opening, so that a FIFO or a device is never opened at all.
#ifdef _WIN32
  CheckNameLengths(path, Direction::Loading, utf8Path);
  const fs::file_type type = Look(path, Direction::Loading, utf8Path).type;
#else
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  const fs::file_type type = status.type();
#endif
  if (type == fs::file_type::not_found) {
    throw Failure(
        Direction::Loading, utf8Path,
        Reason(std::make_error_code(std::errc::no_such_file_or_directory), Direction::Loading));
  }
#ifndef _WIN32
  if (error)
    throw Failure(Direction::Loading, utf8Path, Reason(error, Direction::Loading));
#endif
  if (const auto what = NotAFile(type))
    throw Failure(Direction::Loading, utf8Path, *what);

  FileReader file(path, utf8Path);
  const std::uint64_t size = file.size();
  if (size > kMaxWorkbookFileBytes) {
    throw Failure(Direction::Loading, utf8Path,
                  "the file has " + std::to_string(size) +
                      " bytes, more than an Excel 97-2003 workbook can have (2 GB, " +
                      std::to_string(kMaxWorkbookFileBytes) + " bytes); it is not one");
  }
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(
      size, std::max<std::uint64_t>(xls::kIdentifyBytes, xls::cfb::header::kSize))));
  file.Read(head.data(), head.size());
  const xls::FileKind kind = xls::IdentifyFile(head);
  if (kind != xls::FileKind::CompoundFile)
    throw Failure(Direction::Loading, utf8Path, NotACompoundFile(kind, head));
  try {
    xls::cfb::CheckHeader(head);
  } catch (const xls::XlsError& error) {
    throw WorkbookError(LoadFailureMessage(utf8Path, error));
  }

  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw Failure(Direction::Loading, utf8Path,
                  "there is not enough memory to read a file of " +
                      std::to_string(size / (1024 * 1024)) + " MB");
  }
  std::copy(head.begin(), head.end(), bytes.begin());
  file.Read(bytes.data() + head.size(), bytes.size() - head.size());
  return bytes;
}

std::string LoadFailureMessage(const std::string& utf8Path, const xls::XlsError& codecError) {
  std::string plain;
  switch (codecError.problem()) {
    case xls::Problem::Encrypted:
      plain =
          "the workbook is password-protected; open it in the spreadsheet program that made "
          "it, remove the password, save it and load it again";
      break;
    case xls::Problem::OldVersion:
      plain = std::string("it is an Excel 5.0/95 or older workbook, which is not read here; ") +
              kSaveAsXls;
      break;
    case xls::Problem::NotAWorkbook:
      plain =
          "it is not an Excel workbook but another kind of document (such as a Word "
          "document)";
      break;
    case xls::Problem::Truncated:
      plain =
          "the workbook is incomplete: the file ends before its content does, as when a "
          "copy or a download was cut short; load a complete copy";
      break;
    case xls::Problem::Damaged:
      plain =
          "the workbook is damaged and cannot be read; if another spreadsheet program "
          "opens it, save it from there as an Excel 97-2003 workbook (.xls)";
      break;
  }
  return "Cannot load " + utf8Path + ": " + plain + ". Technical detail: " + codecError.what();
}

}  // namespace sumarm
