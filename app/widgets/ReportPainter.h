#pragma once
// Draws a composed report (ReportModel) on paper: every line of every text where the model put it,
// in the metric-compatible sans that prints for Arial, so that the lines the model broke are the
// lines that fit. It reads no data and breaks no line of its own.

#include "data/reports/ReportModel.h"

#include <QFont>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace ReportPainter {

// The printing font for a report font: Arial becomes Liberation Sans (its widths), kerning off,
// sized in twips for a painter that draws in twips.
QFont FontFor(const ReportFont& font);

// Paints a laid-out page, or page `page` (0-based) of a model, on a painter whose coordinates are
// twips from the paper's top left.
void PaintPage(QPainter& painter, const ReportPage& page);
void PaintPage(QPainter& painter, const ReportModel& model, int page);

// The paper of a printer in twips, for composing the report to fit it.
PageSetup PaperOf(const QPrinter& printer);

// Paints every page on a device (a printer, a preview, a PDF writer) whose coordinates start at
// the paper's top left corner, a new page between pages; a paged report lays out one page at a
// time. False when it cannot be painted on.
bool Paint(const ReportModel& model, QPagedPaintDevice& device);
bool Paint(const PagedReport& report, QPagedPaintDevice& device);

// Prints every page with a printer as the print dialog left it: on paper, or into its output file
// through SalidaImpresora (checked, and written whole or not at all). False when nothing was
// printed: a refused file (the user has been told; `error` is "") or a printer or file that could
// not be written (`error` says so).
bool Print(const PagedReport& report, QPrinter& printer, QString* error = nullptr);

// Writes the report to a PDF file of its paper size, on the terms of Print.
bool WritePdf(const ReportModel& model, const QString& path, QString* error = nullptr);
bool WritePdf(const PagedReport& report, const QString& path, QString* error = nullptr);

}  // namespace ReportPainter
