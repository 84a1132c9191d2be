#include "xls/builtin_formats.h"

#include <array>

namespace xls {
namespace {

// Codes as the format's documentation and Excel (English, United States) give them.
constexpr std::array<std::string_view, 50> kCodes = {
    "General",                                   // 0
    "0",                                         // 1
    "0.00",                                      // 2
    "#,##0",                                     // 3
    "#,##0.00",                                  // 4
    "\"$\"#,##0_);\\(\"$\"#,##0\\)",             // 5
    "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",        // 6
    "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",       // 7
    "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",  // 8
    "0%",                                        // 9
    "0.00%",                                     // 10
    "0.00E+00",                                  // 11
    "# ?/?",                                     // 12
    "# ?"
    "?/??",           // 13 (split: "??/" would be a trigraph)
    "m/d/yy",         // 14
    "d-mmm-yy",       // 15
    "d-mmm",          // 16
    "mmm-yy",         // 17
    "h:mm AM/PM",     // 18
    "h:mm:ss AM/PM",  // 19
    "h:mm",           // 20
    "h:mm:ss",        // 21
    "m/d/yy h:mm",    // 22
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                                                                      // 23-36: locale
    "#,##0_);\\(#,##0\\)",                                                   // 37
    "#,##0_);[Red]\\(#,##0\\)",                                              // 38
    "#,##0.00_);\\(#,##0.00\\)",                                             // 39
    "#,##0.00_);[Red]\\(#,##0.00\\)",                                        // 40
    "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)",                         // 41
    "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)",          // 42
    "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)",                 // 43
    "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)",  // 44
    "mm:ss",                                                                 // 45
    "[h]:mm:ss",                                                             // 46
    "mm:ss.0",                                                               // 47
    "##0.0E+0",                                                              // 48
    "@",                                                                     // 49
};

}  // namespace

std::string_view BuiltInFormatCode(std::uint16_t id) {
  return id < kCodes.size() ? kCodes[id] : std::string_view();
}

std::optional<std::uint16_t> BuiltInFormatId(std::string_view code) {
  if (code.empty())
    return std::nullopt;
  for (std::uint16_t id = 0; id < kCodes.size(); ++id) {
    if (kCodes[id] == code)
      return id;
  }
  return std::nullopt;
}

bool IsLocaleDependentFormat(std::uint16_t id) {
  return (id >= 5 && id <= 8) || (id >= 41 && id <= 44);
}

}  // namespace xls
