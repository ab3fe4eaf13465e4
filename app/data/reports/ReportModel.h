#pragma once
// A report laid out on pages, as pure data: the design's sections filled from its rows, every
// text broken into the lines that will be printed, every band placed on its page. Composing reads
// no database and paints nothing; the painter draws exactly these lines at these places, and tests
// read them here.
//
// Order on the pages: the report header once at the top of the first page; the page header at the
// top of every page (under the report header on the first); one detail band per row, each as tall
// as its tallest grown control needs; the page footer at the bottom of every page; the report
// footer once after the last row. A band that does not fit above the page footer starts a new
// page. Labels resolve the page codes: %D long date, %d short date, %T long time, %t short time of
// the print moment, %p page number, %P number of pages, %i the report's caption, %% a percent sign.
//
// A box that holds one line shows one line: a left-aligned text that is too wide is cut at the
// box's edge, a right-aligned or centred one (amounts) is never cut. A box that grows breaks its
// text into lines at its width and grows downwards; controls lying wholly below it move down by
// as much, and so does the bottom of the band.

#include "ReportData.h"
#include "ReportDesign.h"
#include "SumaInforme.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

struct PlacedText {
    QString Control;                               // the control's name
    int Left = 0, Top = 0, Width = 0, Height = 0;  // twips on the page
    QStringList Lines;
    ReportFont Font;
    TextAlign Alignment = TextAlign::Left;
};

struct PlacedBand {
    SectionKind Kind = SectionKind::Detail;
    QString Section;
    int Row = -1;             // the data row of a detail band
    int Top = 0, Height = 0;  // twips on the page
    QVector<PlacedText> Texts;

    // The printed text of a control (lines joined by "\n"); empty when it is not printed.
    QString Text(const QString& control) const;
    bool Has(const QString& control) const;
};

struct ReportPage {
    QVector<PlacedBand> Bands;
};

// Paper in twips: A4 portrait unless said otherwise.
struct PageSetup {
    int Width = 11906;
    int Height = 16838;
};

class PagedReport;

class ReportModel {
public:
    static ReportModel Compose(const ReportDesign& design, const ReportData& data, const QDateTime& printed,
                               const PageSetup& paper = PageSetup());

    QString Caption;
    PageSetup Paper;
    QVector<ReportPage> Pages;

    int PageCount() const { return int(Pages.size()); }
    // Every band of a kind, in printing order across the pages.
    QVector<const PlacedBand*> Bands(SectionKind kind) const;
    // Each control's printed text of every detail band, in row order.
    QStringList Column(const QString& control) const;
    // One line per band: "section: text | text ...", texts from left to right and top to bottom,
    // pages separated by a line "-- página N --". For tests and for a plain-text copy.
    QString ToText() const;
};

// The sums a report prints, by field.
struct ReportSums {
    QHash<int, SumaInforme> money;  // added without the money type's limit
    QHash<int, double> numbers;
    QHash<int, Regional::Converted> conversions;  // added exactly, at the factor of their values
};

// The same report, paged without being laid out: composing it finds where every band goes (only
// the texts that can grow are broken into lines for that), and a page's texts are laid out when
// the page is asked for, so a report of a hundred thousand rows holds a few bytes a row. Page(p)
// is the page p of Compose, band for band.
class PagedReport {
public:
    PagedReport() = default;
    PagedReport(ReportDesign design, ReportData data, const QDateTime& printed, const PageSetup& paper = PageSetup());

    QString Caption;
    PageSetup Paper;

    int PageCount() const { return int(m_firstSlot.size()); }
    // Page `page` (0-based) laid out; empty outside the report.
    ReportPage Page(int page) const;
    // Every page laid out (small reports, tests).
    ReportModel All() const;

private:
    struct Slot {
        qint32 row;  // the data row of a detail band, else -1
        qint32 top;  // twips on the page
        qint16 section;
    };
    ReportDesign m_design;
    ReportData m_data;
    QDateTime m_printed;
    ReportSums m_sums;         // found once, for every page
    QVector<Slot> m_slots;     // every band but the page footers, in printing order
    QVector<int> m_firstSlot;  // the first band of each page
    int m_pageFooter = -1;     // its section, when visible
    int m_bottom = 0;          // where the page footer goes
};

// Text of a label with its page codes put in.
QString ResolvePageCodes(const QString& caption, const QDateTime& printed, const QString& reportCaption, int page, int pages);

// A report ready to be shown: its design, with captions, bindings and formats set, and its rows.
struct Informe {
    ReportDesign Diseno;
    ReportData Datos;

    ReportModel Componer(const QDateTime& printed, const PageSetup& paper = PageSetup()) const {
        return ReportModel::Compose(Diseno, Datos, printed, paper);
    }
    // Paged only: each page is laid out when it is shown or printed.
    PagedReport Paginar(const QDateTime& printed, const PageSetup& paper = PageSetup()) const {
        return PagedReport(Diseno, Datos, printed, paper);
    }
};
