// Shared pieces of the workbook tests: locales, a scratch folder and the start-up sheet.
#pragma once

#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "grid/cell_grid.h"
#include "sumarm/specification_sheet.h"
#include "tests/sumarm/sheet_test_support.h"
#include "xls/number_format.h"
#include "xls/writer.h"

namespace sumarm::testing_support {

inline const xls::FormatLocale kPointLocale{U'.', U',', "$"};
inline const xls::FormatLocale kCommaLocale{U',', U'.', "лв."};

inline int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

// A folder of its own for each test, removed afterwards.
class ScratchFolder : public ::testing::Test {
 protected:
  ScratchFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name) {
      if (c == '/')
        c = '_';
    }
    folder_ = std::filesystem::temp_directory_path() /
              ("sumarm_workbook_" + std::to_string(ProcessId()) + "_" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~ScratchFolder() override {
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  // Paths are UTF-8 strings, as the program hands them over, on Windows too.
  std::string PathOf(const std::string& name) const {
    const std::u8string path = (folder_ / std::u8string(name.begin(), name.end())).u8string();
    return std::string(path.begin(), path.end());
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      // UTF-8 on Windows too, where string() would give the ANSI code page.
      const std::u8string name = entry.path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(std::u8string(path.begin(), path.end())),
                    std::ios::binary);
  out << bytes;
}

// A workbook made by the codec alone, as another program would hand it over.
inline void WriteWorksheetFile(const xls::Worksheet& worksheet, const std::string& path) {
  const std::vector<std::uint8_t> bytes = xls::WriteWorkbook(worksheet);
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

// The sheet as the window creates it: seven 80-pixel columns, 22-pixel rows, the header.
inline grid::CellGrid StartSheet() {
  SpecificationSheet sheet;
  sheet.writeHeader();
  return sheet.grid();
}

// Every text of the sheet, row by row.
inline std::vector<std::vector<std::string>> AllTexts(const grid::CellGrid& sheet) {
  std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(sheet.rowCount()));
  for (int r = 0; r < sheet.rowCount(); ++r) {
    for (int c = 0; c < sheet.colCount(); ++c)
      texts[static_cast<std::size_t>(r)].push_back(sheet.cell(c, r));
  }
  return texts;
}

}  // namespace sumarm::testing_support
