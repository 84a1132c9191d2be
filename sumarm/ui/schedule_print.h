// Print and PDF of the specification sheet: the bar schedule as a paged document with its
// header row on every page, the totals row, and the summary by diameter.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "grid/cell_grid.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace report {
struct ScheduleReport;
}

namespace sumarm::ui {

// Called before each page is painted with its number (from 1) and the page count; returning
// false stops the document there.
using PageProgress = std::function<bool(int page, int pageCount)>;

// What the top of every page says besides the page number.
struct DocumentHeading {
  QString title;
  QDate date;
};

// The title line: the workbook's file name when the sheet came from or went to a file, else
// "Спецификация".
QString ScheduleTitle(const QString& workbookPath);

// A4 portrait with office margins, for a device that has no paper of the user's choosing.
void SetDocumentPageLayout(QPagedPaintDevice& device);
// Portrait with office margins on the paper the device already has (a printer's own).
void SetDocumentMargins(QPagedPaintDevice& device);

// Paints the document onto `device` page by page, starting on its current page, in its page
// layout (the paper and margins a printer was given): all of it, or pages `fromPage` to
// `toPage` (from 1, both included; 0 for the first or last page), numbered as in the whole.
// `progress` counts the pages painted. Memory use does not grow with the page count. Returns
// false when `progress` stopped it. Throws std::runtime_error when the device cannot be
// painted on.
bool PaintSchedule(QPagedPaintDevice& device, const report::ScheduleReport& schedule,
                   const DocumentHeading& heading, const PageProgress& progress = {},
                   int fromPage = 0, int toPage = 0);

// The document laid out once on the pages of `device` (its paint rectangle and resolution),
// each page then drawn on its own: a preview draws only the pages in view. The device
// measures the fonts; it and `schedule` must outlive the document.
class ScheduleDocument {
 public:
  ScheduleDocument(QPaintDevice& device, const report::ScheduleReport& schedule,
                   DocumentHeading heading);
  ~ScheduleDocument();
  ScheduleDocument(const ScheduleDocument&) = delete;
  ScheduleDocument& operator=(const ScheduleDocument&) = delete;

  int pageCount() const;
  // Page `index` (from 0) in the device's pixels, its paint rectangle's top-left corner at
  // the painter's origin; the painter's device needs the layout device's resolution.
  void paintPage(QPainter& painter, int index) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The schedule of `sheet` (numbers summed under `locale`) as a PDF file at `pdfPath`, A4,
// dated today, fonts embedded. The file appears complete or not at all: an existing file is
// replaced only when the new one is whole. When `progress` returns false the export stops
// and no file is left. Throws std::runtime_error with a plain message when the file cannot
// be written. Needs a QGuiApplication (the offscreen platform will do).
void ExportSchedulePdf(const grid::CellGrid& sheet, grid::NumberLocale locale, const QString& title,
                       const QString& pdfPath, const PageProgress& progress = {});

}  // namespace sumarm::ui
