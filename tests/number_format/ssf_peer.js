// Formats "code<TAB>value" lines with SheetJS's number formatter (en-US separators), one JSON
// string a line. Exits with 3 when SheetJS is not installed, so the test can skip.
let XLSX;
try {
  XLSX = require('xlsx');
} catch (e) {
  process.exit(3);
}
const lines = require('fs').readFileSync(process.argv[2], 'utf8').split('\n').filter(Boolean);
for (const line of lines) {
  const tab = line.indexOf('\t');
  console.log(JSON.stringify(XLSX.SSF.format(line.slice(0, tab), Number(line.slice(tab + 1)))));
}
