// The compiler's tokens read by independent code: xlrd's formula decompiler turns them back
// into text, and xlwt's formula compiler gives the same bytes where both follow the same
// conventions. Skipped where /usr/bin/python3 has no xlrd or xlwt.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "xls/formula.h"

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Runs the peer script on the lines and returns its output lines; `available` turns false when
// the peer is not installed.
std::vector<std::string> RunPeer(const char* mode, const std::vector<std::string>& lines,
                                 bool& available) {
  const std::string input = testing::TempDir() + "formula_peer_" + mode + ".txt";
  {
    std::ofstream file(input, std::ios::binary);
    for (const std::string& line : lines)
      file << line << '\n';
  }
  const std::string command =
      std::string("/usr/bin/python3 '") + FORMULA_PEER_SCRIPT + "' " + mode + " '" + input + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> output;
  available = pipe != nullptr;
  if (pipe == nullptr)
    return output;
  std::string current;
  std::array<char, 4096> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
    current += buffer.data();
    if (!current.empty() && current.back() == '\n') {
      current.pop_back();
      output.push_back(current);
      current.clear();
    }
  }
  const int status = pclose(pipe);
  available = WIFEXITED(status) && WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 127;
  EXPECT_TRUE(!available || WEXITSTATUS(status) == 0) << command;
  return output;
}

TEST(FormulaPeerTest, XlrdDecompilesTheTokensToTheSameFormula) {
  // xlrd writes numbers as floats and error values in quotes.
  const std::pair<const char*, const char*> table[] = {
      {"=A1*B2+SUM(C1:C10)/2", "A1*B2+SUM(C1:C10)/2.0"},
      {"=(1+2)*3", "(1.0+2.0)*3.0"},
      {"=\"ab\"&\"c\"", "\"ab\"&\"c\""},
      {"=ROUND(A1,2)", "ROUND(A1,2.0)"},
      {"=IF(A1>0,1,2)", "IF(A1>0.0,1.0,2.0)"},
      {"=IF(A1,IF(B1,1,2),3)", "IF(A1,IF(B1,1.0,2.0),3.0)"},
      {"=IF(A1,,2)", "IF(A1,,2.0)"},
      {"=SUMPRODUCT(A1:A2*2,B1:B2)", "SUMPRODUCT(A1:A2*2.0,B1:B2)"},
      {"=$A$1+A$1+$B3", "$A$1+A$1+$B3"},
      {"=NOW()", "NOW()"},
      {"=5%", "5.0%"},
      {"=A1<>B1", "A1<>B1"},
      {"=AVERAGE(A2:A7,5)", "AVERAGE(A2:A7,5.0)"},
      {"=PI()*B3^2/400", "PI()*B3^2.0/400.0"},
      {"=CONCATENATE(\"Лв\",A1)", "CONCATENATE(\"Лв\",A1)"},
      {"=VLOOKUP(A1,B1:C10,2,FALSE)", "VLOOKUP(A1,B1:C10,2.0,FALSE)"},
      {"=#DIV/0!", "\"#DIV/0!\""},
      {"=1.5E-3", "0.0015"},
      {"=B2:A1", "A1:B2"},
      {"=IV65536", "IV65536"},
  };
  std::vector<std::string> tokens;
  for (const auto& [formula, text] : table)
    tokens.push_back(Hex(xls::CompileFormula(formula)));
  bool available = false;
  const std::vector<std::string> texts = RunPeer("decompile", tokens, available);
  if (!available)
    GTEST_SKIP() << "xlrd is not installed for /usr/bin/python3";
  ASSERT_EQ(texts.size(), std::size(table));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i], table[i].second) << table[i].first;
  }
}

TEST(FormulaPeerTest, XlwtCompilesTheSameBytes) {
  // Where both follow Excel: IF's jumps, references' classes, SUM of one argument. (xlwt
  // leaves out the volatile mark and gives IF the reference class, so those are not here.)
  const std::vector<std::string> formulas = {
      "A1*B2+SUM(C1:C10)/2",
      "-2^2",
      "2^3^2",
      "(1+2)*3",
      "\"ab\"&\"c\"",
      "ROUND(A1,2)",
      "SUMPRODUCT(A1:A2*2,B1:B2)",
      "$A$1+A$1+$B3",
      "5%",
      "A1<>B1",
      "AVERAGE(A2:A7,5)",
      "MAX(1,2,3)",
      "PI()*B3^2/400",
      "CONCATENATE(\"Лв\",A1)",
      "VLOOKUP(A1,B1:C10,2,FALSE)",
      "1.5E-3",
      "COUNTIF(A1:A9,\">5\")",
      "TRUE",
  };
  bool available = false;
  const std::vector<std::string> peer = RunPeer("compile", formulas, available);
  if (!available)
    GTEST_SKIP() << "xlwt is not installed for /usr/bin/python3";
  ASSERT_EQ(peer.size(), formulas.size());
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    EXPECT_EQ(Hex(xls::CompileFormula(formulas[i])), peer[i]) << formulas[i];
  }
}

}  // namespace
