// Runs the peer scripts of this folder (xlrd and xlwt under Debian's /usr/bin/python3, SheetJS
// under node) and reads back the cells they print: one "sheet" line, then one line per cell
// with row, column, kind (n, s, b, e or blank), value, "bold" or not, and number format,
// separated by tabs, with \t \n \r \\ escaped. The test target defines TESSARO_PEERS_DIR and
// TESSARO_NODE.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace peers {

inline const std::filesystem::path kPeers = TESSARO_PEERS_DIR;

struct PeerCell {
  std::string kind;
  std::string value;
  bool bold = false;
  std::string format;
};

struct PeerDump {
  std::string name;
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, PeerCell> cells;  // (row, column)
};

inline std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

// The command's output (stderr included); throws when it exits with a failure.
inline std::string RunCommand(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    throw std::runtime_error("cannot run " + command);
  }
  char buffer[65536];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.append(buffer, read);
  }
  if (pclose(pipe) != 0) {
    throw std::runtime_error(command + " failed:\n" + output);
  }
  return output;
}

inline PeerDump ParseDump(const std::string& text) {
  PeerDump dump;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() == 4 && fields[0] == "sheet") {
      dump.name = Unescape(fields[1]);
      dump.rows = std::stoi(fields[2]);
      dump.columns = std::stoi(fields[3]);
    } else if (fields.size() >= 6) {
      dump.cells[{std::stoi(fields[0]), std::stoi(fields[1])}] =
          PeerCell{fields[2], Unescape(fields[3]), fields[4] == "bold", Unescape(fields[5])};
    } else {
      ADD_FAILURE() << "unexpected peer output line: " << line;
    }
  }
  return dump;
}

inline std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

// Runs a peer script of this folder on `file`: .py under /usr/bin/python3, .js under node.
inline std::string RunPeerScript(const std::string& script, const std::filesystem::path& file) {
  const std::string interpreter =
      script.ends_with(".py") ? std::string("/usr/bin/python3") : std::string(TESSARO_NODE);
  return RunCommand(interpreter + " " + Quoted(kPeers / script) + " " + Quoted(file));
}

inline bool HaveSheetJs() {
  return std::filesystem::exists(kPeers / "node_modules" / "xlsx");
}

inline PeerDump XlrdDump(const std::filesystem::path& file) {
  return ParseDump(RunPeerScript("xlrd_dump.py", file));
}

inline PeerDump SheetJsDump(const std::filesystem::path& file) {
  if (!HaveSheetJs()) {
    throw std::runtime_error("SheetJS is missing: run npm ci in " + kPeers.string());
  }
  return ParseDump(RunPeerScript("sheetjs_dump.js", file));
}

}  // namespace peers
