#include "report/schedule_report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "arith/arith.h"
#include "sumarm/sheet_layout.h"

namespace report {
namespace {

std::vector<std::string> RowTexts(const grid::CellGrid& sheet, int row) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(sheet.colCount()));
  for (int col = 0; col < sheet.colCount(); ++col) {
    texts.push_back(sheet.cell(col, row));
  }
  return texts;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The value a compute would read, if the text is a number a double can hold.
std::optional<arith::Extended> ReadNumber(std::string_view text, char32_t separator) {
  try {
    const arith::Extended value = arith::ParseNumber(text, separator);
    arith::StoreDouble(value);
    return value;
  } catch (const arith::Exception&) {
    return std::nullopt;
  }
}

// A running total as the sheet's column total keeps it: each addition in the extended
// format, stored as a double; an addition beyond the double range is left out, as there.
class Total {
 public:
  void add(arith::Extended value) {
    try {
      sum_ = arith::StoreDouble(arith::Extended(sum_) + value);
    } catch (const arith::Exception&) {
    }
  }
  double value() const { return sum_; }

 private:
  double sum_ = 0;
};

struct Totals {
  Total bars;
  Total metres;
  Total kilograms;

  SummaryLine line(std::string diameter, char32_t separator) const {
    return {std::move(diameter), arith::FormatNumber(bars.value(), separator),
            arith::FormatNumber(metres.value(), separator),
            arith::FormatNumber(kilograms.value(), separator)};
  }
};

// Lines kept apart by kind so that they come out in the summary's order: the catalogue's,
// then other diameters by size, then diameter texts that are no number as first met.
class DiameterGroups {
 public:
  explicit DiameterGroups(char32_t separator) : separator_(separator) {}

  Totals& groupOf(std::string_view diameterText) {
    const std::string_view trimmed = TrimBlanks(diameterText);
    if (const std::optional<double> diameter = ReadDiameter(trimmed)) {
      const auto& catalogue = arith::Catalogue();
      for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].diameter == *diameter) {
          return catalogue_[i] ? *catalogue_[i] : catalogue_[i].emplace();
        }
      }
      return others_[*diameter];
    }
    const std::string key(trimmed);
    const auto [found, added] = textIndex_.try_emplace(key, texts_.size());
    if (added) {
      texts_.emplace_back(key, Totals{});
    }
    return texts_[found->second].second;
  }

  std::vector<SummaryLine> lines() const {
    std::vector<SummaryLine> lines;
    const auto& catalogue = arith::Catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      if (catalogue_[i]) {
        const std::string_view label =
            separator_ == U',' ? catalogue[i].commaLabel : catalogue[i].label;
        lines.push_back(catalogue_[i]->line(std::string(label), separator_));
      }
    }
    for (const auto& [diameter, totals] : others_) {
      lines.push_back(totals.line(arith::FormatNumber(diameter, separator_), separator_));
    }
    for (const auto& [text, totals] : texts_) {
      lines.push_back(totals.line(text.empty() ? "?" : text, separator_));
    }
    return lines;
  }

 private:
  // The locale's separator first; a diameter typed or loaded with the other one still
  // names the same bars.
  std::optional<double> ReadDiameter(std::string_view text) const {
    if (text.empty()) {
      return std::nullopt;
    }
    for (const char32_t separator : {separator_, U'.', U','}) {
      if (const std::optional<arith::Extended> value = ReadNumber(text, separator)) {
        return arith::StoreDouble(*value);
      }
    }
    return std::nullopt;
  }

  char32_t separator_;
  // Empty for a catalogue diameter without rows: it gets no line.
  std::array<std::optional<Totals>,
             std::tuple_size_v<std::remove_cvref_t<decltype(arith::Catalogue())>>>
      catalogue_{};
  std::map<double, Totals> others_;
  std::vector<std::pair<std::string, Totals>> texts_;
  std::map<std::string, std::size_t> textIndex_;
};

// "3, 5–7" for rows 3, 5, 6 and 7; past `maxRanges` ranges the rest is only counted.
std::string RowList(const std::vector<int>& rows) {
  constexpr std::size_t maxRanges = 20;
  std::string list;
  std::size_t ranges = 0;
  std::size_t i = 0;
  while (i < rows.size() && ranges < maxRanges) {
    std::size_t last = i;
    while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) {
      ++last;
    }
    if (!list.empty()) {
      list += ", ";
    }
    list += std::to_string(rows[i]);
    if (last > i) {
      list += "–" + std::to_string(rows[last]);
    }
    ++ranges;
    i = last + 1;
  }
  if (i < rows.size()) {
    list += " и още " + std::to_string(rows.size() - i);
  }
  return list;
}

std::string Quoted(int col) {
  return "„" + std::string(sumarm::kHeaderTexts[static_cast<std::size_t>(col)]) + "“";
}

// Whether the row's totals are what a compute in either mode writes from its count, length
// and unit weight as they stand now. A row edited after it was computed shows old totals.
bool TotalsMatchRow(const grid::CellGrid& sheet, int row, arith::Extended count,
                    arith::Extended metres, arith::Extended kilograms, char32_t separator) {
  const auto length = ReadNumber(sheet.cell(sumarm::kLengthCol, row), separator);
  const auto unitWeight = ReadNumber(sheet.cell(sumarm::kUnitWeightCol, row), separator);
  if (!length || !unitWeight) {
    return false;
  }
  // Compared as shown: the cells hold 15 significant digits of the computed doubles.
  const auto shown = [separator](double value) { return arith::FormatNumber(value, separator); };
  try {
    // Equal doubles show alike: formatting is needed only when they differ, which on a
    // computed sheet of the largest size saves most of the report's time.
    const auto showAlike = [&shown](double a, double b) { return a == b || shown(a) == shown(b); };
    const double metresValue = arith::StoreDouble(metres);
    const double tableMetres = arith::StoreDouble(*length * count);
    const double manualMetres = arith::StoreDouble(arith::Extended(tableMetres) / 100.0);
    if (!showAlike(metresValue, tableMetres) && !showAlike(metresValue, manualMetres)) {
      return false;
    }
    return showAlike(arith::StoreDouble(kilograms), arith::StoreDouble(metres * *unitWeight));
  } catch (const arith::Exception&) {
    return false;  // a product beyond the double range: no compute wrote these totals
  }
}

std::string StaleNote(const std::vector<int>& rows) {
  const std::string what = Quoted(sumarm::kTotalLengthCol) + " и " +
                           Quoted(sumarm::kTotalWeightCol) + " не отговарят на " +
                           Quoted(sumarm::kCountCol) + ", " + Quoted(sumarm::kLengthCol) + " и " +
                           Quoted(sumarm::kUnitWeightCol);
  if (rows.size() == 1) {
    return "Ред " + RowList(rows) + ": " + what + " (редът е променян след изчисляването).";
  }
  return "Редове " + RowList(rows) + ": " + what + " (редовете са променяни след изчисляването).";
}

std::string LeftOutNote(const std::vector<int>& rows) {
  const std::string columns = "(в " + Quoted(sumarm::kCountCol) + ", " +
                              Quoted(sumarm::kTotalLengthCol) + " или " +
                              Quoted(sumarm::kTotalWeightCol) + " няма число).";
  if (rows.size() == 1) {
    return "Ред " + RowList(rows) + " не е в обобщението: не е изчислен " + columns;
  }
  return "Редове " + RowList(rows) + " не са в обобщението: не са изчислени " + columns;
}

}  // namespace

ScheduleReport BuildScheduleReport(const grid::CellGrid& sheet, grid::NumberLocale locale) {
  const char32_t separator = locale.decimalSeparator;
  ScheduleReport report;
  report.header = RowTexts(sheet, sumarm::kHeaderRow);
  // A sheet reduced to its header row has no totals row apart from it.
  const int totalsRow = sheet.rowCount() - 1;
  report.totals = totalsRow > sumarm::kHeaderRow
                      ? RowTexts(sheet, totalsRow)
                      : std::vector<std::string>(static_cast<std::size_t>(sheet.colCount()));

  DiameterGroups groups(separator);
  Totals grand;
  std::vector<int> leftOut;
  std::vector<int> stale;
  for (int row = sumarm::kFirstDataRow; row < totalsRow; ++row) {
    report.rows.push_back(RowTexts(sheet, row));
    const std::vector<std::string>& texts = report.rows.back();
    if (std::all_of(texts.begin(), texts.end(), IsBlank)) {
      continue;
    }
    const auto count = ReadNumber(sheet.cell(sumarm::kCountCol, row), separator);
    const auto metres = ReadNumber(sheet.cell(sumarm::kTotalLengthCol, row), separator);
    const auto kilograms = ReadNumber(sheet.cell(sumarm::kTotalWeightCol, row), separator);
    if (!count || !metres || !kilograms) {
      leftOut.push_back(row);
      continue;
    }
    if (!TotalsMatchRow(sheet, row, *count, *metres, *kilograms, separator)) {
      stale.push_back(row);
    }
    for (Totals* totals : {&groups.groupOf(sheet.cell(sumarm::kDiameterCol, row)), &grand}) {
      totals->bars.add(*count);
      totals->metres.add(*metres);
      totals->kilograms.add(*kilograms);
    }
  }
  report.summary = groups.lines();
  report.grandTotal = grand.line("", separator);

  if (!leftOut.empty()) {
    report.notes.push_back(LeftOutNote(leftOut));
  }
  if (!stale.empty()) {
    report.notes.push_back(StaleNote(stale));
  }
  // A compute writes only totals there; a count, diameter or length in the last row is a bar
  // group the summary cannot count, as in a workbook made elsewhere without a totals row.
  const bool groupInTotalsRow =
      totalsRow > sumarm::kHeaderRow &&
      std::any_of(report.totals.begin(),
                  report.totals.begin() +
                      std::min<std::ptrdiff_t>(std::ssize(report.totals), sumarm::kLengthCol + 1),
                  [](const std::string& text) { return !IsBlank(text); });
  if (groupInTotalsRow) {
    report.notes.push_back("Ред " + std::to_string(totalsRow) +
                           " не е в обобщението: последният ред е редът на общите суми, а в " +
                           Quoted(sumarm::kCountCol) + ", " + Quoted(sumarm::kDiameterCol) +
                           " или " + Quoted(sumarm::kLengthCol) +
                           " има текст. Ако е група пръти, добавете ред под него и изчислете "
                           "отново.");
  }
  const std::string shownWeight(TrimBlanks(totalsRow > sumarm::kHeaderRow
                                               ? sheet.cell(sumarm::kTotalWeightCol, totalsRow)
                                               : std::string()));
  if (!shownWeight.empty() && shownWeight != report.grandTotal.kilograms) {
    report.notes.push_back("Общото тегло в последния ред е " + shownWeight +
                           " kg, а обобщението дава " + report.grandTotal.kilograms +
                           " kg: листът не е изчислен след последната промяна.");
  }
  return report;
}

std::string PageNumberText(int page, int pageCount) {
  return "Страница " + std::to_string(page) + " от " + std::to_string(pageCount);
}

std::vector<PagePlan> PlanPages(int rowCount, int rowsPerPage, int summaryLines) {
  rowCount = std::max(rowCount, 0);
  rowsPerPage = std::max(rowsPerPage, 1);
  summaryLines = std::max(summaryLines, 0);
  std::vector<PagePlan> pages;
  pages.reserve(static_cast<std::size_t>(rowCount / rowsPerPage + 2));
  // A page past the data rows starts at rowCount with none of them.
  auto newPage = [&pages, rowCount, rowsPerPage] {
    pages.push_back({rowCount, 0, false, 0, 0, false, false});
    return rowsPerPage;
  };

  int free = newPage();
  for (int row = 0; row < rowCount;) {
    if (free == 0) {
      free = newPage();
    }
    const int taken = std::min(free, rowCount - row);
    pages.back().firstRow = row;
    pages.back().rowCount = taken;
    row += taken;
    free -= taken;
  }
  if (free == 0) {
    free = newPage();
  }
  pages.back().totals = true;
  --free;

  // Heading, lines, grand total: kept on one page when they fit on one.
  const int block = summaryLines + 2;
  if (block > free) {
    free = newPage();
  }
  int line = 0;
  pages.back().summaryHeading = true;
  --free;
  for (;;) {
    int taken = std::min(free, summaryLines - line);
    // Lines that end a page exactly would leave the grand total alone on the next one:
    // the last line goes over with it.
    if (taken == summaryLines - line && taken == free && taken > 1) {
      --taken;
    }
    pages.back().firstSummaryLine = line;
    pages.back().summaryLineCount = taken;
    line += taken;
    free -= taken;
    if (line == summaryLines && free > 0) {
      pages.back().grandTotal = true;
      break;
    }
    free = newPage();
  }
  return pages;
}

}  // namespace report
