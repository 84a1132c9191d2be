// Writes a small bar schedule as BIFF8 with SheetJS, the way another program would.
// SheetJS cuts texts to 255 characters when it writes BIFF8, so texts stay shorter.
const XLSX = require("xlsx");

const rows = [
  ["Брой", "Диаметър", "Дължина", "As", "Тегло"],
  [5, 12, 1, 5.65, 0.888],
  [3, 16, 2.5, 6.03, 1.58],
  [1, 6.5, 1 / 3, -1e10, 0],
  [true, "ред\nнов", "y".repeat(200), false, "12 mm"],
];
const sheet = XLSX.utils.aoa_to_sheet(rows);
sheet["A6"] = { t: "e", v: 0x07 };
sheet["!ref"] = "A1:E6";
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, sheet, "Лист1");
XLSX.writeFile(book, process.argv[2], { bookType: "biff8" });
