// Writes small workbooks with the codec's own writer as the fuzzer's seed corpus: each as a
// whole .xls file and as its bare workbook stream.

#include <cstdio>
#include <filesystem>
#include <string>

#include "xls/writer.h"

namespace {

void Save(const std::filesystem::path& folder, const std::string& name,
          const xls::Worksheet& sheet) {
  // Each sheet is written twice: by WriteWorkbook as name.xls and by WriteWorkbookStream as
  // name.biff. This gives the fuzzer seeds for both of its input paths.
  for (const bool whole : {true, false}) {
    const auto bytes = whole ? xls::WriteWorkbook(sheet) : xls::WriteWorkbookStream(sheet);
    const auto path = folder / (name + (whole ? ".xls" : ".biff"));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The output folder is the first argument, or the working directory if none is given.
  const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
  xls::Worksheet numbers;
  const xls::StyleId bold = numbers.AddStyle({xls::FontWeight::Bold, std::nullopt, "General"});
  numbers.SetText(0, 0, "Брой", bold);
  numbers.SetText(0, 1, "As", bold);
  numbers.SetNumber(1, 0, 5);
  numbers.SetNumber(1, 1, 5.65);
  // 1.0 / 3 has no short decimal form. The blanks at (2,1) and (2,2) sit side by side, and row 3
  // gets a height but has no cells.
  numbers.SetNumber(2, 0, 1.0 / 3);
  numbers.SetBlank(2, 1);
  numbers.SetBlank(2, 2);
  numbers.SetRowHeight(3, 400);
  numbers.SetColumnWidth(1, 3000);
  Save(folder, "numbers", numbers);

  // Covers cell kinds beyond text and plain numbers: a boolean, an error, two formulas with stored
  // token bytes, and numbers with a coloured style and custom number formats.
  xls::Worksheet kinds;
  kinds.name = "Лист";
  kinds.SetBoolean(0, 0, true);
  kinds.SetError(0, 1, xls::ErrorCode::Div0);
  xls::FormulaResult text;
  text.kind = xls::FormulaResult::Kind::Text;
  text.text = "ok";
  kinds.SetFormula(0, 2, {{0x17, 0x02, 0x00, 'o', 'k'}, text});
  kinds.SetFormula(0, 3, {{0x1E, 0x05, 0x00}, {}});
  kinds.SetNumber(1, 0, 0.125,
                  kinds.AddStyle({xls::FontWeight::Regular, xls::Rgb{1, 2, 3}, "0.00%"}));
  kinds.SetNumber(1, 1, 1e10,
                  kinds.AddStyle({xls::FontWeight::Regular, std::nullopt, "#,##0.00 \"лв.\""}));
  Save(folder, "kinds", kinds);

  xls::Worksheet long_text;
  // A text of 8,300 characters, followed by a text of a single non-ASCII character.
  long_text.SetText(0, 0, std::string(8300, 'a'));
  long_text.SetText(1, 0, "Ж");
  Save(folder, "long_text", long_text);
  return 0;
}
