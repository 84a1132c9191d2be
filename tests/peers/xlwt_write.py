"""Writes a small bar schedule with xlwt, the way another program would produce one."""
import sys

import xlwt


def main(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Спецификация")
    bold = xlwt.easyxf("font: bold on")
    percent = xlwt.easyxf(num_format_str="0.00%")
    fill = xlwt.easyxf("pattern: pattern solid, fore_colour yellow")
    header = ["Брой", "Диаметър", "Дължина", "As", "Тегло"]
    for c, text in enumerate(header):
        sheet.write(0, c, text, bold)
    rows = [[5, 12, 1, 5.65, 0.888], [3, 16, 2.5, 6.03, 1.58], [1, 6.5, 1 / 3, -1e10, 0]]
    for r, values in enumerate(rows, start=1):
        for c, value in enumerate(values):
            sheet.write(r, c, value)
    sheet.write(4, 0, True)
    sheet.write(4, 1, "ред\nнов")
    sheet.write(4, 2, "x" * 300)
    sheet.write(4, 3, 0.125, percent)
    sheet.write(4, 4, None, fill)
    sheet.write(5, 0, xlwt.Formula("A2*B2"))
    sheet.row(6).height_mismatch = True
    sheet.row(6).height = 600
    sheet.col(1).width = 5000
    book.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
