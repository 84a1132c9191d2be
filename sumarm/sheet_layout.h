// Shape of the specification sheet: row 0 is the header, the last row holds the column
// totals and the rows between describe one group of identical bars each.
#pragma once

#include <array>
#include <string_view>

namespace sumarm {

inline constexpr int kSheetCols = 7;
inline constexpr int kSheetStartRows = 3;  // header, one empty data row, the totals row
inline constexpr int kSheetFixedRows = 1;
inline constexpr int kHeaderRow = 0;
inline constexpr int kFirstDataRow = 1;

inline constexpr int kCountCol = 0;        // bars in the group
inline constexpr int kDiameterCol = 1;     // mm
inline constexpr int kLengthCol = 2;       // m in table mode, cm in manual mode
inline constexpr int kAreaCol = 3;         // cm²
inline constexpr int kUnitWeightCol = 4;   // kg/m
inline constexpr int kTotalLengthCol = 5;  // m
inline constexpr int kTotalWeightCol = 6;  // kg

inline constexpr int kSheetColWidth = 80;
inline constexpr int kSheetRowHeight = 22;

inline constexpr std::array<std::string_view, kSheetCols> kHeaderTexts = {
    "бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"};

// Where "Arrange" puts the two windows: outer top-left corners in screen pixels.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};
inline constexpr ScreenPoint kArrangedMainWindow{550, 10};
inline constexpr ScreenPoint kArrangedSpecificationWindow{550, 400};

}  // namespace sumarm
