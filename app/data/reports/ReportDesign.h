#pragma once
// The design of a printed report, as the program's report designers describe it: named sections
// in printing order (report header, page header, detail, page footer, report footer), each with a
// height and named controls placed in twips from the section's top left corner. A control is a
// label (a fixed caption, which may hold the page codes %D %d %t %T %p %P %i %%), a text box bound
// to a field of the data, or a function that sums a field over every row. The program changes
// captions, bindings, formats and visibility at run time, finding sections and controls by name
// without regard to case, exactly as it would with a report designer's objects. Nothing here knows
// how a report is laid out on pages (ReportModel) or painted.

#include "TextMetrics.h"

#include <QString>
#include <QVector>

enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
enum class ControlKind { Label, TextBox, Sum };
enum class TextAlign { Left, Right, Center };

struct ReportControl {
    QString Name;
    ControlKind Kind = ControlKind::Label;
    int Left = 0, Top = 0, Width = 0, Height = 240;  // twips, inside the section
    QString Caption;                                 // labels
    QString DataField;                               // text boxes and sums: the field's name, matched without regard to case
    // A format text of the runtime ("Currency", "#,##0.00 \P\T\A", "dd/mm/yyyy"); empty prints the
    // value in its own plain form (a date as the short date).
    QString DataFormat;
    TextAlign Alignment = TextAlign::Left;
    ReportFont Font;
    bool Visible = true;
    bool CanGrow = false;  // grows downwards to show its whole text, pushing down what lies below
};

class ReportSection {
public:
    ReportSection() = default;
    ReportSection(SectionKind kind, QString name, int height) : Kind(kind), Name(std::move(name)), Height(height) {}

    SectionKind Kind = SectionKind::Detail;
    QString Name;
    int Height = 0;  // twips
    bool Visible = true;
    QVector<ReportControl> Items;

    // The control of that name; a missing one raises error 3265 (item not found).
    ReportControl& Controls(const QString& name);
    const ReportControl& Controls(const QString& name) const;
    const ReportControl* Find(const QString& name) const;
    ReportControl& Add(ReportControl control);
};

class ReportDesign {
public:
    QString Caption = QStringLiteral("Informe");  // the title of the report window
    int ReportWidth = 10455;                      // twips
    int LeftMargin = 700, RightMargin = 700, TopMargin = 700, BottomMargin = 700;
    ReportFont Font;  // the font of every control added without its own
    QVector<ReportSection> Items;

    // Sections by name without regard to case, or by position from 1 (the report header is 1);
    // a missing one raises error 3265.
    ReportSection& Sections(const QString& name);
    const ReportSection& Sections(const QString& name) const;
    ReportSection& Sections(int index);
    // The first section of a kind, or none.
    const ReportSection* Section(SectionKind kind) const;
    // A control of any section, found by name without regard to case; error 3265 when missing.
    ReportControl& Control(const QString& name);
    const ReportControl& Control(const QString& name) const;

    ReportSection& AddSection(SectionKind kind, const QString& name, int height);

    // Controls in the report's own font unless one is given.
    ReportControl Label(const QString& name, int left, int top, int width, int height, const QString& caption,
                        TextAlign align = TextAlign::Left) const;
    ReportControl TextBox(const QString& name, int left, int top, int width, int height, const QString& field,
                          TextAlign align = TextAlign::Left) const;
    ReportControl Sum(const QString& name, int left, int top, int width, int height, const QString& field,
                      TextAlign align = TextAlign::Right) const;

    // The two fonts that headings use: the report's font in bold and underlined, and a larger one.
    ReportFont Heading() const;
    ReportFont Sized(double points, bool bold = false, bool italic = false) const;
};

// A control with another font.
ReportControl WithFont(ReportControl control, const ReportFont& font);
