// The renderer against SheetJS's number formatter, an independent implementation, under the
// en-US separators it uses. Skipped where node or SheetJS (tests/peers) is missing.
//
// Left out on purpose, where SheetJS departs from what Excel shows: -2.5 under "0" (SheetJS
// "-2", Excel rounds halves away from zero), 1.005 under "0.00" (SheetJS "1.00", Excel rounds
// from 15 significant digits: "1.01"), trailing '?' (SheetJS drops the blank), "a/p" (SheetJS
// upper-cases it), "dd.mm.yyyy" (SheetJS fails), 0.999999 under "hh:mm:ss", and fractions
// where a closer one than SheetJS's continued-fraction step fits the digits (3.14159
// with two-digit denominators: 14/99, SheetJS 1/7).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "xls/number_format.h"

namespace {

struct PeerCase {
  const char* code;
  double value;
};

constexpr PeerCase kCases[] = {
    {"0", 2.5},
    {"0", -0.4},
    {"0.00", 2.675},
    {"#,##0", 1234567.891},
    {"#,##0", 999.5},
    {"#,##0.00", 1234.5},
    {"0%", 0.05},
    {"0.00%", 0.123},
    {"0.00E+00", 12345},
    {"0.00E+00", 0.000123},
    {"0.00E+00", 0},
    {"0.00E+00", 9.999},
    {"0.00E+00", -12345},
    {"0.0E-0", 12345},
    {"##0.0E+0", 12345},
    {"##0.0E+0", 0.001234},
    {"##0.0E+0", 123456},
    {"##0.0E+0", 1234567},
    {"\"$\"#,##0.00", 1234.5},
    {"\"$\"#,##0.00", -5},
    {"#,##0.00 [$€-407]", 5},
    {"0.00;(0.00)", -5},
    {"0.0;(0.0)", 0},
    {"0;-0;\"zero\"", 0},
    {"0;;", -5},
    {"[Red]0.00;[Blue]-0.00", -1.5},
    {"[>=1000]#,##0,\"K\";0", 1500},
    {"[>=1000]#,##0,\"K\";0", 500},
    {"0\\ \\k\\g", 5},
    {"_(* 0_)", 5},
    {"#.##", 1},
    {"#.00", 0.5},
    {"0.0#", 1.5},
    {"000-000", 12345},
    {"0.0,,", 1234567},
    {"#,##0,,", 1234567890},
    {"[Red]General", -5},
    {"#,##0.00_);[Red]\\(#,##0.00\\)", -1234.5},
    {"yyyy-mm-dd", 1},
    {"yyyy-mm-dd", 0},
    {"yyyy-mm-dd", 59},
    {"yyyy-mm-dd", 60},
    {"yyyy-mm-dd", 61},
    {"d/m/yy", 36526},
    {"d-mmm-yy", 45000},
    {"mmmm yyyy", 45000},
    {"mmmmm", 45000},
    {"ddd dddd", 45000},
    {"dddd", 1},
    {"h:mm", 0.5},
    {"h:mm AM/PM", 0.75},
    {"h:mm AM/PM", 0},
    {"mm:ss", 0.0007},
    {"[h]:mm:ss", 1.5},
    {"ss.00", 1.5 / 86400},
    {"m/d/yy h:mm", 45000.75},
    {"m/d/yy", 45000},
    {"# ?/?", 1.5},
    {"# ?/?", 0.3},
    {"# ?/?", 0},
    {"# ?/?", 5},
    {"# ?\?/??", 0.123},
    {"?/?", 1.5},
    {"?/?", 0},
    {"?\?/??", 0.75},
    {"# ?/8", 2.3},
    {"# ?\?/16", 0.5},
    {"# ?/4", 0.9},
    {"# ?\?/100", 0.25},
    {"# ?\?/??", -1.25},
};

TEST(NumberFormatPeerTest, ShowsWhatSheetJsShows) {
  const std::string input = testing::TempDir() + "number_format_peer.txt";
  {
    std::ofstream file(input, std::ios::binary);
    file.precision(17);
    for (const PeerCase& c : kCases)
      file << c.code << '\t' << c.value << '\n';
  }
  const std::string command = std::string("NODE_PATH='") + PEERS_NODE_MODULES + "' node '" +
                              SSF_PEER_SCRIPT + "' '" + input + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  std::string current;
  std::array<char, 4096> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
    current += buffer.data();
    if (current.back() == '\n') {
      current.pop_back();
      lines.push_back(current);
      current.clear();
    }
  }
  const int status = pclose(pipe);
  // 3: no SheetJS; 127: no node.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 127) {
    GTEST_SKIP() << "node with SheetJS is not available";
  }
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(lines.size(), std::size(kCases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string mine = xls::FormatValue(kCases[i].value, kCases[i].code, xls::FormatLocale{});
    EXPECT_EQ("\"" + mine + "\"", lines[i]) << kCases[i].value << " under " << kCases[i].code;
  }
}

}  // namespace
