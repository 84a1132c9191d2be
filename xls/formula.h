#pragma once

// Compiles the text of a worksheet formula ("=A1*B2+SUM(C1:C10)/2") into the BIFF8 parsed
// expression (rgce) that a FORMULA record carries: tokens in reverse Polish order.
//
// The syntax is the one spreadsheet files use, whatever the user's locale: '.' is the decimal
// point in number literals; ',' or ';' separates function arguments. Supported: numbers,
// "strings" ("" inside for a quote), TRUE/FALSE, error literals (#DIV/0! ...), cell references
// and rectangular areas of the same sheet with $ marks, the arithmetic, text and comparison
// operators, postfix %, parentheses and the functions of the built-in table. Anything else
// (other sheets, defined names, array constants, union/intersection) is refused with a
// FormulaError, so a caller can decline before writing anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xls/error.h"
#include "xls/workbook.h"

namespace xls {

// The formula could not be compiled. The message names the formula, the position (1-based,
// in characters of the text as given) and what was expected or found there.
class FormulaError : public XlsError {
 public:
  explicit FormulaError(const std::string& message) : XlsError(message) {}
};

// Token bytes of `formula`; a leading '=' is optional. Throws FormulaError.
std::vector<std::uint8_t> CompileFormula(std::string_view formula);

// The code of an error literal ("#div/0!" in any letter case), if it is one.
std::optional<ErrorCode> ErrorCodeFromText(std::string_view text);

// One entry of the built-in function table.
struct FunctionInfo {
  std::string_view name;
  std::uint16_t id;  // iftab
  std::uint8_t minArgs;
  std::uint8_t maxArgs;
  char returnClass;  // 'V' value, 'R' reference, 'A' array
  // Operand class of each argument ('V', 'R', 'A'); the last one repeats for further args.
  std::string_view argClasses;
  bool volatileFunction;  // recomputed on every change (NOW, RAND, ...)
};

// The function called `name` (any letter case), or nullptr.
const FunctionInfo* FindFunction(std::string_view name);

}  // namespace xls
