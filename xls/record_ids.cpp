/*
 * Maps a BIFF record id to its upper-case record name for error messages; DescribeRecord in
 * record_stream.cpp builds its message prefix from it.
 */
#include "xls/record_ids.h"

namespace xls::record {

// Returns a view of a string literal, so the result stays valid for the life of the program. Two
// constants sharing one id value could not both appear here, since duplicate case labels do not
// compile.
std::string_view RecordName(std::uint16_t id) {
  switch (id) {
    case kFormula:
      return "FORMULA";
    case kEof:
      return "EOF";
    case kFont:
      return "FONT";
    case kFilePass:
      return "FILEPASS";
    case kContinue:
      return "CONTINUE";
    case kWindow1:
      return "WINDOW1";
    case kCodePage:
      return "CODEPAGE";
    case kDefColWidth:
      return "DEFCOLWIDTH";
    case kColInfo:
      return "COLINFO";
    case kBoundSheet8:
      return "BOUNDSHEET";
    case kPalette:
      return "PALETTE";
    case kStandardWidth:
      return "STANDARDWIDTH";
    case kSetup:
      return "SETUP";
    case kMulRk:
      return "MULRK";
    case kMulBlank:
      return "MULBLANK";
    case kRString:
      return "RSTRING";
    case kXf:
      return "XF";
    case kSst:
      return "SST";
    case kLabelSst:
      return "LABELSST";
    case kExtSst:
      return "EXTSST";
    case kDimensions:
      return "DIMENSIONS";
    case kBlank:
      return "BLANK";
    case kNumber:
      return "NUMBER";
    case kLabel:
      return "LABEL";
    case kBoolErr:
      return "BOOLERR";
    case kString:
      return "STRING";
    case kRow:
      return "ROW";
    case kDefaultRowHeight:
      return "DEFAULTROWHEIGHT";
    case kWindow2:
      return "WINDOW2";
    case kRk:
      return "RK";
    case kStyle:
      return "STYLE";
    case kFormat:
      return "FORMAT";
    case kShrFmla:
      return "SHRFMLA";
    case kBof:
      return "BOF";
    // Any other id yields an empty view, which DescribeRecord tests with empty() to print the
    // generic "Record" label instead.
    default:
      return {};
  }
}

}  // namespace xls::record
