"""Writes numbers under the number formats another program would give them, with xlwt."""
import datetime
import sys

import xlwt


def main(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Формати")
    cells = [
        (1234.5, "#,##0.00"),
        (datetime.date(2024, 3, 12), "DD.MM.YYYY"),
        (0.5, "0%"),
        (1500, "0.00E+00"),
        (-7.25, '#,##0.00 "лв."'),
        (0.75, "h:mm"),
        (2.5, "General"),
    ]
    for c, (value, code) in enumerate(cells):
        sheet.write(0, c, value, xlwt.easyxf(num_format_str=code))
    book.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
