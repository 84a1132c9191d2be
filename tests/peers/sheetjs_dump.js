// Prints the first worksheet of an .xls file as SheetJS sees it, in the layout of
// xlrd_dump.py (bold and number format columns left empty where SheetJS has none).
const XLSX = require("xlsx");

function escape(text) {
  return text.replace(/\\/g, "\\\\").replace(/\t/g, "\\t").replace(/\n/g, "\\n").replace(/\r/g, "\\r");
}

const book = XLSX.readFile(process.argv[2], { cellNF: true, sheetStubs: true });
const name = book.SheetNames[0];
const sheet = book.Sheets[name];
const range = sheet["!ref"] ? XLSX.utils.decode_range(sheet["!ref"]) : { s: { r: 0, c: 0 }, e: { r: -1, c: -1 } };
const out = [`sheet\t${escape(name)}\t${range.e.r + 1}\t${range.e.c + 1}`];
for (let r = range.s.r; r <= range.e.r; ++r) {
  for (let c = range.s.c; c <= range.e.c; ++c) {
    const cell = sheet[XLSX.utils.encode_cell({ r, c })];
    if (!cell) continue;
    let kind, value;
    switch (cell.t) {
      case "n": kind = "n"; value = String(cell.v); break;
      case "s": kind = "s"; value = escape(cell.v); break;
      case "b": kind = "b"; value = cell.v ? "TRUE" : "FALSE"; break;
      case "e": kind = "e"; value = cell.w || XLSX.SSF ? (cell.w || "") : ""; break;
      default: kind = "blank"; value = "";
    }
    out.push([r, c, kind, value, "", escape(cell.z || "")].join("\t"));
  }
}
process.stdout.write(out.join("\n") + "\n");
