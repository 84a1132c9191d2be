// Token bytes of compiled formulas, derived by hand from the published Ptg layouts:
// tRefV 44 rw(2) col(2, bit 14 column relative, bit 15 row relative); tAreaR 25 / tAreaV 45 /
// tAreaA 65 rwFirst rwLast colFirst colLast; tInt 1E u16; tNum 1F f64; tStr 17 cch flags chars;
// tBool 1D; tErr 1C; tFuncV 41 iftab(2); tFuncVarV 42 argc iftab(2); tAttr 19 kind u16
// (kind 01 volatile, 02 if, 08 skip, 10 sum of one argument).
#include "xls/formula.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One table row: a unique test name, the formula text passed to CompileFormula, and the exact
// token bytes it must return. Multi-byte fields are little-endian as in the layouts above, so
// =2E3, an integral 2000 (0x07D0), is written as tInt with D0 07.
struct CompileCase {
  // Returned by the name generator at the end of the instantiation, so every name must be unique
  // and contain only letters, digits and underscores.
  const char* name;
  // The leading '=' is optional and blanks between tokens are ignored. String literals become tStr
  // with a character count: flag 00 and one byte per character for ASCII text, flag 01 and UTF-16
  // units for the Cyrillic text.
  const char* formula;
  // The token class follows the function's parameter. SUM with two reference arguments keeps tRefR
  // (24), CONCATENATE's arguments take tRefV (44), and SUMPRODUCT's take tAreaA (65). An operator
  // inside an argument makes its operands values, unless that argument takes arrays.
  Bytes expected;
};

// Parameterised fixture: each CompileCase becomes one instance, named after its name field.
class CompileFormulaTest : public testing::TestWithParam<CompileCase> {};

// Compares the whole byte vector, so an extra, missing or reordered token fails the case. The
// formula text is streamed because the vector diff alone does not show which input produced it.
TEST_P(CompileFormulaTest, GivesTheDocumentedTokens) {
  const CompileCase& c = GetParam();
  EXPECT_EQ(xls::CompileFormula(c.formula), c.expected) << c.formula;
}

// Tokens come in postfix order, with operands before their operator. 70000 is above 65535, the u16
// range of tInt, so it becomes tNum. Bit 14 of the column word marks a relative column and bit 15
// a relative row, so A1 carries C0 and $A$1 carries 00. A reversed area is stored with its smaller
// row and column first. A SUM with one area argument becomes tAreaR plus a tAttr sum instead of a
// call. The arguments of IF are threaded with tAttr if and skip jumps.
INSTANTIATE_TEST_SUITE_P(
    Formulas, CompileFormulaTest,
    testing::Values(
        CompileCase{"SmallInteger", "=1", {0x1E, 0x01, 0x00}},
        CompileCase{"WithoutEqualsSign", "7", {0x1E, 0x07, 0x00}},
        CompileCase{"Fraction", "=1.5", {0x1F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        CompileCase{
            "IntegerTooLargeForShortToken", "=70000", {0x1F, 0, 0, 0, 0, 0, 0x17, 0xF1, 0x40}},
        CompileCase{"ExponentLiteral", "=2E3", {0x1E, 0xD0, 0x07}},
        CompileCase{"RelativeReference", "=A1", {0x44, 0x00, 0x00, 0x00, 0xC0}},
        CompileCase{"AbsoluteReference", "=$A$1", {0x44, 0x00, 0x00, 0x00, 0x00}},
        CompileCase{"AbsoluteRowOnly", "=A$1", {0x44, 0x00, 0x00, 0x00, 0x40}},
        CompileCase{"AbsoluteColumnOnly", "=$B3", {0x44, 0x02, 0x00, 0x01, 0x80}},
        CompileCase{"LastCellOfTheSheet", "=iv65536", {0x44, 0xFF, 0xFF, 0xFF, 0xC0}},
        CompileCase{"ReversedAreaIsNormalised",
                    "=B2:A1",
                    {0x45, 0x00, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x01, 0xC0}},
        CompileCase{"MixedOperatorsAndSum",
                    "=A1*B2+SUM(C1:C10)/2",
                    {0x44, 0x00, 0x00, 0x00, 0xC0,                          // A1
                     0x44, 0x01, 0x00, 0x01, 0xC0,                          // B2
                     0x05,                                                  // *
                     0x25, 0x00, 0x00, 0x09, 0x00, 0x02, 0xC0, 0x02, 0xC0,  // C1:C10 as reference
                     0x19, 0x10, 0x00, 0x00,                                // SUM of one argument
                     0x1E, 0x02, 0x00,                                      // 2
                     0x06,                                                  // /
                     0x03}},                                                // +
        CompileCase{"NegationBindsTighterThanPower",
                    "=-2^2",
                    {0x1E, 0x02, 0x00, 0x13, 0x1E, 0x02, 0x00, 0x07}},
        CompileCase{"PowerIsLeftAssociative",
                    "=2^3^2",
                    {0x1E, 0x02, 0x00, 0x1E, 0x03, 0x00, 0x07, 0x1E, 0x02, 0x00, 0x07}},
        CompileCase{"SubtractionIsLeftAssociative",
                    "=1-2-3",
                    {0x1E, 0x01, 0x00, 0x1E, 0x02, 0x00, 0x04, 0x1E, 0x03, 0x00, 0x04}},
        CompileCase{"ProductBeforeSum",
                    "=1+2*3",
                    {0x1E, 0x01, 0x00, 0x1E, 0x02, 0x00, 0x1E, 0x03, 0x00, 0x05, 0x03}},
        CompileCase{"ConcatenationBelowSum",
                    "=1&2+3",
                    {0x1E, 0x01, 0x00, 0x1E, 0x02, 0x00, 0x1E, 0x03, 0x00, 0x03, 0x08}},
        CompileCase{"ComparisonLowest",
                    "=1<2&3",
                    {0x1E, 0x01, 0x00, 0x1E, 0x02, 0x00, 0x1E, 0x03, 0x00, 0x08, 0x09}},
        CompileCase{"ParenthesesKept",
                    "=(1+2)*3",
                    {0x1E, 0x01, 0x00, 0x1E, 0x02, 0x00, 0x03, 0x15, 0x1E, 0x03, 0x00, 0x05}},
        CompileCase{"UnaryPlusAndPercent", "=+5%", {0x1E, 0x05, 0x00, 0x12, 0x14}},
        CompileCase{"NotEqual",
                    "=A1<>B1",
                    {0x44, 0x00, 0x00, 0x00, 0xC0, 0x44, 0x00, 0x00, 0x01, 0xC0, 0x0E}},
        CompileCase{"LessOrEqualAndGreaterOrEqual",
                    "=1<=2>=3",
                    {0x1E, 0x01, 0x00, 0x1E, 0x02, 0x00, 0x0A, 0x1E, 0x03, 0x00, 0x0C}},
        CompileCase{
            "Strings", "=\"ab\"&\"c\"", {0x17, 0x02, 0x00, 'a', 'b', 0x17, 0x01, 0x00, 'c', 0x08}},
        CompileCase{"DoubledQuote", "=\"a\"\"b\"", {0x17, 0x03, 0x00, 'a', '"', 'b'}},
        CompileCase{"CyrillicStringIsUtf16", "=\"Лв\"", {0x17, 0x02, 0x01, 0x1B, 0x04, 0x32, 0x04}},
        CompileCase{"EmptyString", "=\"\"", {0x17, 0x00, 0x00}},
        CompileCase{"Booleans", "=true=FALSE", {0x1D, 0x01, 0x1D, 0x00, 0x0B}},
        CompileCase{"ErrorLiteral", "=#div/0!", {0x1C, 0x07}},
        CompileCase{"NotAvailableLiteral", "=#N/A", {0x1C, 0x2A}},
        CompileCase{"FixedArgumentFunction",
                    "=ROUND(A1,2)",
                    {0x44, 0x00, 0x00, 0x00, 0xC0, 0x1E, 0x02, 0x00, 0x41, 0x1B, 0x00}},
        CompileCase{"NoArgumentFunction", "=PI()", {0x41, 0x13, 0x00}},
        CompileCase{
            "SemicolonSeparatorAndLowerCase",
            "=sum(a1;b1)",
            {0x24, 0x00, 0x00, 0x00, 0xC0, 0x24, 0x00, 0x00, 0x01, 0xC0, 0x42, 0x02, 0x04, 0x00}},
        CompileCase{"ValueArgumentsTakeValueReferences",
                    "=CONCATENATE(\"a\",A1)",
                    {0x17, 0x01, 0x00, 'a', 0x44, 0x00, 0x00, 0x00, 0xC0, 0x42, 0x02, 0x50, 0x01}},
        CompileCase{"OperatorInsideReferenceArgumentTakesValues",
                    "=SUM(A1*2)",
                    {0x44, 0x00, 0x00, 0x00, 0xC0, 0x1E, 0x02, 0x00, 0x05, 0x19, 0x10, 0x00, 0x00}},
        CompileCase{"ArrayArguments",
                    "=SUMPRODUCT(A1:A3,B1:B3)",
                    {0x65, 0x00, 0x00, 0x02, 0x00, 0x00, 0xC0, 0x00, 0xC0,  // A1:A3 as array
                     0x65, 0x00, 0x00, 0x02, 0x00, 0x01, 0xC0, 0x01, 0xC0,  // B1:B3 as array
                     0x42, 0x02, 0xE4, 0x00}},
        CompileCase{"OperatorsInsideArrayArgumentStayArrays",
                    "=SUMPRODUCT(A1:A2*2)",
                    {0x65, 0x00, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x00, 0xC0, 0x1E, 0x02, 0x00, 0x05,
                     0x42, 0x01, 0xE4, 0x00}},
        CompileCase{"IfWithThreeArguments",
                    "=IF(A1>0,1,2)",
                    {0x44, 0x00, 0x00, 0x00, 0xC0, 0x1E, 0x00, 0x00, 0x0D,  // A1>0
                     0x19, 0x02, 0x07, 0x00,                                // to the false branch
                     0x1E, 0x01, 0x00,                                      // 1
                     0x19, 0x08, 0x0A, 0x00,                                // past the call
                     0x1E, 0x02, 0x00,                                      // 2
                     0x19, 0x08, 0x03, 0x00,                                // past the call
                     0x42, 0x03, 0x01, 0x00}},
        CompileCase{"IfWithTwoArguments", "=IF(A1,2)", {0x44, 0x00, 0x00, 0x00, 0xC0, 0x19, 0x02,
                                                        0x07, 0x00, 0x1E, 0x02, 0x00, 0x19, 0x08,
                                                        0x03, 0x00, 0x42, 0x02, 0x01, 0x00}},
        CompileCase{"IfWithOmittedArgument",
                    "=IF(A1,,2)",
                    {0x44, 0x00, 0x00, 0x00, 0xC0, 0x19, 0x02, 0x05, 0x00, 0x16, 0x19, 0x08, 0x0A,
                     0x00, 0x1E, 0x02, 0x00, 0x19, 0x08, 0x03, 0x00, 0x42, 0x03, 0x01, 0x00}},
        CompileCase{"VolatileFunctionMarksTheFormula",
                    "=NOW()",
                    {0x19, 0x01, 0x00, 0x00, 0x41, 0x4A, 0x00}},
        CompileCase{"BlanksBetweenTokensIgnored",
                    "= 1 + A1 ",
                    {0x1E, 0x01, 0x00, 0x44, 0x00, 0x00, 0x00, 0xC0, 0x03}}),
    [](const testing::TestParamInfo<CompileCase>& info) { return info.param.name; });

// The tAttr if offset counts from the byte after the attribute to the first byte of the false
// branch: 9 + 0x1F = 40, so it must cover the whole inner IF with its jumps. Each skip offset
// counts from its own end to the last byte of the call: 25 + 0x0A = 35, and execution resumes at
// 36.
TEST(CompileFormulaTest, NestedIfJumpsCoverTheInnerCall) {
  // =IF(A1,IF(B1,1,2),3): the outer true branch is the whole inner IF.
  const Bytes tokens = xls::CompileFormula("=IF(A1,IF(B1,1,2),3)");
  // The trailing numbers are byte positions in the vector, so every jump can be checked by adding
  // token lengths: reference 5, tAttr 4, tInt 3, tFuncVarV 4.
  const Bytes expected = {
      0x44, 0x00, 0x00, 0x00, 0xC0,  // 0: A1
      0x19, 0x02, 0x1F, 0x00,        // 5: outer if -> 40
      0x44, 0x00, 0x00, 0x01, 0xC0,  // 9: B1
      0x19, 0x02, 0x07, 0x00,        // 14: inner if -> 25
      0x1E, 0x01, 0x00,              // 18: 1
      0x19, 0x08, 0x0A, 0x00,        // 21: -> after 35
      0x1E, 0x02, 0x00,              // 25: 2
      0x19, 0x08, 0x03, 0x00,        // 28: -> after 35
      0x42, 0x03, 0x01, 0x00,        // 32: inner IF
      0x19, 0x08, 0x0A, 0x00,        // 36: -> after 50
      0x1E, 0x03, 0x00,              // 40: 3
      0x19, 0x08, 0x03, 0x00,        // 43: -> after 50
      0x42, 0x03, 0x01, 0x00,        // 47: outer IF
  };
  EXPECT_EQ(tokens, expected);
}

// An expected failure: the what() text must match exactly, including the quoted formula and the
// character position.
struct RejectCase {
  const char* name;
  const char* formula;
  const char* message;
};

class RejectFormulaTest : public testing::TestWithParam<RejectCase> {};

// Only FormulaError is caught, so any other exception escapes and gtest reports it. A normal
// return reaches FAIL, which records the formula that compiled.
TEST_P(RejectFormulaTest, NamesTheFormulaAndThePosition) {
  const RejectCase& c = GetParam();
  try {
    xls::CompileFormula(c.formula);
    FAIL() << "compiled: " << c.formula;
  } catch (const xls::FormulaError& error) {
    // EXPECT_STREQ compares the C strings, so the wording, the quoting and the position all count.
    EXPECT_STREQ(error.what(), c.message);
  }
}

// Positions count characters from 1, with '=' at 1. Errors about a name, a function or a literal
// report where it starts (2). Running out of input reports one past the last character: =A1+ has 4
// characters and gives 5, and ="Лв"+ has 6 characters (8 bytes in UTF-8) and gives 7. IW1 lies one
// column past IV and A65537 one row past 65536, so both are unknown names rather than references.
INSTANTIATE_TEST_SUITE_P(
    Formulas, RejectFormulaTest,
    testing::Values(
        RejectCase{"Empty", "=", "Cannot compile formula '=': the formula is empty at position 2"},
        RejectCase{"MissingOperand", "=A1+",
                   "Cannot compile formula '=A1+': expected an operand, found the end at "
                   "position 5"},
        RejectCase{"UnclosedCall", "=SUM(A1",
                   "Cannot compile formula '=SUM(A1': expected ',' or ')', found the end at "
                   "position 8"},
        RejectCase{"UnclosedParenthesis", "=(1",
                   "Cannot compile formula '=(1': expected ')', found the end at position 4"},
        RejectCase{"UnknownFunction", "=FOO(1)",
                   "Cannot compile formula '=FOO(1)': unknown function 'FOO' at position 2"},
        RejectCase{"UnknownName", "=IW1",
                   "Cannot compile formula '=IW1': unknown name 'IW1' at position 2"},
        RejectCase{"RowBeyondTheSheet", "=A65537",
                   "Cannot compile formula '=A65537': unknown name 'A65537' at position 2"},
        RejectCase{"OtherSheet", "=Sheet1!A1",
                   "Cannot compile formula '=Sheet1!A1': references to other sheets are not "
                   "supported at position 2"},
        RejectCase{"TooFewArguments", "=ROUND(1)",
                   "Cannot compile formula '=ROUND(1)': ROUND takes 2 arguments, found 1 at "
                   "position 2"},
        RejectCase{"TooManyArguments", "=IF(1,2,3,4)",
                   "Cannot compile formula '=IF(1,2,3,4)': IF takes 2 to 3 arguments, found 4 "
                   "at position 2"},
        RejectCase{"TwoOperandsWithoutOperator", "=1 2",
                   "Cannot compile formula '=1 2': expected an operator, found '2' at position "
                   "4"},
        RejectCase{"UnterminatedString", "=\"abc",
                   "Cannot compile formula '=\"abc': unterminated string at position 2"},
        RejectCase{"ArrayConstant", "={1,2}",
                   "Cannot compile formula '={1,2}': unexpected character '{' at position 2"},
        RejectCase{"PositionCountsCharacters", "=\"Лв\"+",
                   "Cannot compile formula '=\"Лв\"+': expected an operand, found the end at "
                   "position 7"},
        RejectCase{"MalformedNumber", "=1.2.3",
                   "Cannot compile formula '=1.2.3': malformed number '1.2.' at position 2"},
        RejectCase{"AreaNeedsTwoCells", "=A1:3",
                   "Cannot compile formula '=A1:3': expected a cell reference after ':', found "
                   "'3' at position 5"},
        RejectCase{"UnknownErrorValue", "=#FOO!",
                   "Cannot compile formula '=#FOO!': unknown error value at position 2"}),
    [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

// Checks three limits: the argument count of a variable call, the byte size of the tokens, and
// deeply nested input, all of which must end in FormulaError.
TEST(CompileFormulaTest, RefusesTooManyArgumentsAndTooLongFormulas) {
  // One argument plus 30 more gives SUM 31 arguments, which must be refused.
  std::string sum = "=SUM(1";
  for (int i = 1; i < 31; ++i)
    sum += ",1";
  sum += ")";
  EXPECT_THROW(xls::CompileFormula(sum), xls::FormulaError);

  // 701 operands of 3 bytes plus 700 one-byte operators make 2803 bytes of tokens.
  std::string chain = "=1";
  for (int i = 0; i < 700; ++i)
    chain += "+1";  // 3 bytes per operand: beyond 1800
  EXPECT_THROW(xls::CompileFormula(chain), xls::FormulaError);

  // 9000 opening parentheses with no '=' and none closed must still be reported as FormulaError,
  // whatever depth the parser reaches.
  EXPECT_THROW(xls::CompileFormula(std::string(9000, '(')), xls::FormulaError);
  // Each of the 5000 minus signs is a prefix operator on what follows, so the operand sits 5000
  // levels deep.
  EXPECT_THROW(xls::CompileFormula("=" + std::string(5000, '-') + "1"), xls::FormulaError);
}

// Callers may catch the base XlsError. A ')' where an operand belongs is enough to raise it.
TEST(CompileFormulaTest, FormulaErrorIsAnXlsError) {
  EXPECT_THROW(xls::CompileFormula("=)"), xls::XlsError);
}

// Matching ignores letter case (#value!, #Name?, #n/a), but the whole literal must be present.
TEST(ErrorCodeFromTextTest, ReadsEveryErrorLiteralInAnyCase) {
  const std::pair<const char*, xls::ErrorCode> table[] = {
      {"#NULL!", xls::ErrorCode::Null},   {"#DIV/0!", xls::ErrorCode::Div0},
      {"#value!", xls::ErrorCode::Value}, {"#REF!", xls::ErrorCode::Ref},
      {"#Name?", xls::ErrorCode::Name},   {"#NUM!", xls::ErrorCode::Num},
      {"#n/a", xls::ErrorCode::NA},
  };
  for (const auto& [text, code] : table)
    EXPECT_EQ(xls::ErrorCodeFromText(text), code) << text;
  // Without its closing '!', the text matches no literal, and the result is empty rather than the
  // nearest code.
  EXPECT_EQ(xls::ErrorCodeFromText("#DIV/0"), std::nullopt);
}

}  // namespace
