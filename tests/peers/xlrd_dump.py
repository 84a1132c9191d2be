"""Prints the first worksheet of an .xls file as xlrd sees it, one cell per line.

First line: sheet<TAB>name<TAB>rows<TAB>columns. Then per cell:
row<TAB>column<TAB>type<TAB>value<TAB>bold<TAB>number format, with type n (number),
s (text), b (boolean), e (error), blank. Tabs, line breaks and backslashes in texts are
escaped as \\t, \\n, \\r and \\\\.
"""
import sys

import xlrd


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    out = ["sheet\t%s\t%d\t%d" % (escape(sheet.name), sheet.nrows, sheet.ncols)]
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            bold = "bold" if book.font_list[xf.font_index].bold else ""
            fmt = book.format_map[xf.format_key].format_str
            if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                kind, value = "n", repr(float(cell.value))
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                kind, value = "s", escape(cell.value)
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                kind, value = "b", "TRUE" if cell.value else "FALSE"
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                kind, value = "e", xlrd.error_text_from_code[cell.value]
            else:
                kind, value = "blank", ""
            out.append("\t".join([str(r), str(c), kind, value, bold, escape(fmt)]))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1])
