#pragma once
// Text measured as the printed reports set it: in twips (1/1440 inch), with the advance widths of
// the metric-compatible free sans that prints for Arial (Liberation Sans), no kerning. The report
// model breaks its lines with these figures and the painter draws the same lines, so what a test
// reads from the model is what the page shows, on any machine.

#include <QString>
#include <QStringList>

struct ReportFont {
    QString name = QStringLiteral("Arial");
    double size = 8.25;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont&) const = default;
};

namespace TextMetrics {

constexpr double TwipsPerPoint = 20.0;

// Width of a text on one line.
double Width(const QString& text, const ReportFont& font);
// Distance from one line's top to the next.
double LineHeight(const ReportFont& font);
// Height above the baseline.
double Ascent(const ReportFont& font);

// Breaks a text into lines no wider than `width`: at line breaks in the text, then between words;
// a word wider than the whole line is cut between characters. Blanks at a break are dropped.
// An empty text is one empty line.
QStringList Wrap(const QString& text, const ReportFont& font, double width);
// The longest start of the text that fits in `width` (nothing is added to show the cut).
QString Cut(const QString& text, const ReportFont& font, double width);

}  // namespace TextMetrics
