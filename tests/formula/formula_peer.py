"""Independent readings of formula tokens for the formula compiler's peer test.

  formula_peer.py decompile FILE   one hex token string a line -> xlrd's formula text a line
  formula_peer.py compile FILE     one formula text a line -> xlwt's token bytes in hex a line

Exits with 3 when xlrd or xlwt is not installed, so the test can skip.
"""
import sys

try:
    import xlrd.formula
    import xlwt.ExcelFormula
except ImportError:
    sys.exit(3)


class _Book:
    # Just what xlrd's decompiler reads for same-sheet formulas of a BIFF8 workbook.
    biff_version = 80
    encoding = "latin1"
    logfile = sys.stderr


def main():
    mode, path = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as lines:
        for line in lines.read().splitlines():
            if mode == "decompile":
                data = bytes.fromhex(line)
                print(xlrd.formula.decompile_formula(
                    _Book(), data, len(data), xlrd.formula.FMLA_TYPE_CELL, browx=0, bcolx=0))
            else:
                # rpn() starts with the token byte count.
                print(xlwt.ExcelFormula.Formula(line).rpn()[2:].hex())


main()
