/*
 * Turns a report design and its rows into pages of placed text lines. PagedReport's constructor
 * first has Composer add up every visible sum over all rows. It then walks the bands in printing
 * order, measures each with Composer::height, and starts a new page when a band would pass the
 * page footer; for each band it keeps only a slot (row, top, section). Page() later makes a fresh
 * Composer and lays out that page's slots with Composer::band, which fills each control through
 * text() and layOut() and pushes down the controls that lie under grown boxes. ReportModel gathers
 * every page for tests and plain-text copies.
 */
#include "ReportModel.h"

#include "Regional.h"
#include "VbError.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// Lines of a control's text in its box, and how much taller than designed the box must be.
QStringList layOut(const QString& text, const ReportControl& c, int& growth) {
    // Every return path leaves growth set. An empty text gives no lines and no growth, so ToText
    // leaves it out.
    growth = 0;
    if (text.isEmpty()) return {};
    const double lineHeight = TextMetrics::LineHeight(c.Font);
    if (c.CanGrow) {
        const QStringList lines = TextMetrics::Wrap(text, c.Font, c.Width);
        const int needed = int(std::ceil(lines.size() * lineHeight - 1e-6));
        growth = std::max(0, needed - c.Height);
        return lines;
    }
    // This is how many whole lines the designed height holds, never less than one; the 1e-6 keeps
    // an exact fit, such as 480 over 240-twip lines, at 2. Example: a 240-high box of 225-twip
    // lines holds 1.
    const int capacity = std::max(1, int((c.Height + 1e-6) / lineHeight));
    if (capacity == 1) {
        QString line = text;
        // A one-line box prints line breaks as spaces, and a \r\n pair becomes a single space.
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) {
            line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        // Figures must never lose a digit, so only left-aligned texts are cut at the edge.
        if (c.Alignment == TextAlign::Left && TextMetrics::Width(line, c.Font) > c.Width) line = TextMetrics::Cut(line, c.Font, c.Width);
        return {line};
    }
    // A taller box that cannot grow shows only the first lines it holds and drops the rest.
    QStringList lines = TextMetrics::Wrap(text, c.Font, c.Width);
    if (lines.size() > capacity) lines = lines.mid(0, capacity);
    return lines;
}

// Fills sections for one design, data set, print moment and set of sums. All but the moment are
// held by reference, so a composer must not outlive them. PagedReport's constructor uses one to
// measure every band, and Page() makes a new one for each page.
class Composer {
public:
    // `sums` holds the report's sums, found once by Sums() for every page.
    Composer(const ReportDesign& design, const ReportData& data, const QDateTime& printed, const ReportSums& sums)
        : m_design(design), m_data(data), m_printed(printed), m_sums(sums) {}

    // The sum of every field a visible sum control adds up, over all the rows.
    static ReportSums Sums(const ReportDesign& design, const ReportData& data) {
        ReportSums sums;
        for (const ReportSection& s : design.Items)
            for (const ReportControl& c : s.Items) {
                if (c.Kind != ControlKind::Sum || !c.Visible) continue;
                // A field missing from the data raises error 3265 here, so a bad sum binding fails
                // before any band is measured.
                const int field = fieldOf(c, data);
                // Several sum controls naming one field share a single sum.
                if (sums.money.contains(field) || sums.numbers.contains(field) || sums.conversions.contains(field)) continue;
                SumaInforme money;
                double number = 0;
                Regional::Converted conversion;
                for (int r = 0; r < data.RowCount(); ++r) {
                    const QVariant& v = data.Value(r, field);
                    // Null or invalid values add nothing.
                    if (v.isNull() || !v.isValid()) continue;
                    switch (data.Type(field)) {
                        case FieldType::Money:
                            // A sum beyond the money type, come as words, is no amount to add.
                            if (v.typeId() != QMetaType::QString) money.Sumar(v.value<Currency>());
                            break;
                        case FieldType::Number:
                            number += v.toDouble();
                            break;
                        case FieldType::Conversion: {
                            const auto c = v.value<Regional::Converted>();
                            conversion.tenThousandths += c.tenThousandths;
                            // The tenths of thousandths add exactly; the factor kept is that of
                            // the last non-null value.
                            conversion.factor = c.factor;
                            break;
                        }
                        default:
                            // Fields of any other type are read as text and added only when the
                            // text parses as a currency amount; the total goes with the money
                            // sums.
                            if (const auto amount = Regional::parseCurrency(v.toString())) money.Sumar(*amount);
                            break;
                    }
                }
                // The total is stored by the field's type: numbers and conversions apart, and
                // every other type as money, which is also how text() reads it back.
                if (data.Type(field) == FieldType::Number) sums.numbers.insert(field, number);
                else if (data.Type(field) == FieldType::Conversion) sums.conversions.insert(field, conversion);
                else sums.money.insert(field, money);
            }
        return sums;
    }

    // A section filled for a row (or for none), placed at `top`.
    PlacedBand band(const ReportSection& section, int row, int top, int page, int pages) const {
        PlacedBand b;
        b.Kind = section.Kind;
        b.Section = section.Name;
        b.Row = row;
        b.Top = top;
        QVector<Box> boxes = this->boxes(section, row, page, pages, false);
        b.Texts.reserve(boxes.size());
        // extra is how far the band's bottom moves: the lowest reach of any control, its shift
        // plus its own growth. Example: in the journal detail band, 285 high, a description that
        // grows 435 with nothing under it gives extra 435 and a band 720 high.
        int extra = 0;
        for (Box& box : boxes) {
            const ReportControl& c = *box.control;
            const int shift = shiftOf(c, boxes);
            PlacedText t;
            t.Control = c.Name;
            // Left is on the page, with the left margin added; top is the band's top plus the
            // control's own place plus its shift.
            t.Left = m_design.LeftMargin + c.Left;
            t.Top = top + c.Top + shift;
            t.Width = c.Width;
            t.Height = c.Height + box.growth;
            t.Lines = std::move(box.lines);
            t.Font = c.Font;
            t.Alignment = c.Alignment;
            b.Texts.push_back(std::move(t));
            extra = std::max(extra, shift + box.growth);
        }
        b.Height = section.Height + extra;
        return b;
    }

    // The height the band of `band` would have, found without laying out the texts that cannot grow.
    int height(const ReportSection& section, int row, int page, int pages) const {
        // Only growing boxes need their text laid out here, and the second loop adds the shifts
        // they cause to the other controls. So the result equals the Height that band() gives for
        // the same row and page numbers.
        const QVector<Box> boxes = this->boxes(section, row, page, pages, true);
        int extra = 0;
        for (const Box& box : boxes) extra = std::max(extra, shiftOf(*box.control, boxes) + box.growth);
        for (const ReportControl& c : section.Items)
            if (c.Visible && !c.CanGrow) extra = std::max(extra, shiftOf(c, boxes));
        return section.Height + extra;
    }

private:
    struct Box {
        const ReportControl* control;
        QStringList lines;
        int growth;
    };

    // The visible controls of a section with their lines; only those that can grow, when asked.
    QVector<Box> boxes(const ReportSection& section, int row, int page, int pages, bool growingOnly) const {
        QVector<Box> out;
        for (const ReportControl& c : section.Items) {
            if (!c.Visible || (growingOnly && !c.CanGrow)) continue;
            int growth = 0;
            QStringList lines = layOut(text(c, row, page, pages), c, growth);
            out.push_back({&c, std::move(lines), growth});
        }
        return out;
    }

    // How far a control is pushed down: by every grown box that lies wholly above it.
    static int shiftOf(const ReportControl& c, const QVector<Box>& boxes) {
        int shift = 0;
        for (const Box& other : boxes)
            if (other.growth > 0 && other.control->Top + other.control->Height <= c.Top) shift = std::max(shift, other.growth);
        return shift;
    }

    QString text(const ReportControl& c, int row, int page, int pages) const {
        switch (c.Kind) {
            case ControlKind::Label:
                return ResolvePageCodes(c.Caption, m_printed, m_design.Caption, page, pages);
            case ControlKind::TextBox: {
                // The field is looked up before the row is checked, so a text box bound to a
                // missing field raises error 3265 even in a header; with no row (-1) it prints
                // nothing.
                const int field = fieldOf(c);
                if (row < 0) return QString();
                return ReportData::Format(m_data.Value(row, field), m_data.Type(field), c.DataFormat);
            }
            case ControlKind::Sum: {
                const int field = fieldOf(c);
                const FieldType type = m_data.Type(field);
                // Sums print from the totals found once at construction. A money sum goes through
                // SumaInforme::Texto, which puts "más de" or "menos de" before a total beyond the
                // money type.
                if (type == FieldType::Number) return ReportData::Format(m_sums.numbers.value(field), FieldType::Number, c.DataFormat);
                if (type == FieldType::Conversion)
                    return ReportData::Format(QVariant::fromValue(m_sums.conversions.value(field)), type, c.DataFormat);
                return m_sums.money.value(field).Texto(c.DataFormat);
            }
        }
        return QString();
    }

    // Each control's field is looked up once for the composer's life (a page), not once a row.
    int fieldOf(const ReportControl& c) const {
        const auto known = m_fields.constFind(&c);
        if (known != m_fields.constEnd()) return *known;
        const int field = fieldOf(c, m_data);
        m_fields.insert(&c, field);
        return field;
    }
    static int fieldOf(const ReportControl& c, const ReportData& data) {
        const int field = data.FieldIndex(c.DataField);
        if (field < 0)
            throw VbError(ErrNum::ItemNotFound,
                          QStringLiteral("El campo ") + c.DataField + QStringLiteral(" no está en los datos del informe."));
        return field;
    }

    const ReportDesign& m_design;
    const ReportData& m_data;
    QDateTime m_printed;
    const ReportSums& m_sums;
    mutable QHash<const ReportControl*, int> m_fields;
};

}  // namespace

QString ResolvePageCodes(const QString& caption, const QDateTime& printed, const QString& reportCaption, int page, int pages) {
    if (!caption.contains(QLatin1Char('%'))) return caption;
    QString out;
    out.reserve(caption.size() + 32);
    for (int i = 0; i < caption.size(); ++i) {
        const QChar ch = caption.at(i);
        // A '%' that ends the caption is kept as it is.
        if (ch != QLatin1Char('%') || i + 1 >= caption.size()) {
            out += ch;
            continue;
        }
        const QChar code = caption.at(i + 1);
        // Example: "%D /  %t" becomes the long date, " /  " and the time as h:nn. "%%p" becomes
        // "%p", because the second '%' is taken as the code and the "p" is then plain text.
        switch (code.unicode()) {
            case 'D':
                out += Regional::longDate(printed.date());
                break;
            case 'd':
                out += Regional::formatDate(printed.date());
                break;
            case 'T':
                out += Regional::longTime(printed.time());
                break;
            case 't':
                out += Regional::formatDate(printed, QStringLiteral("h:nn"));
                break;
            case 'p':
                out += QString::number(page);
                break;
            case 'P':
                out += QString::number(pages);
                break;
            case 'i':
                out += reportCaption;
                break;
            case '%':
                out += QLatin1Char('%');
                break;
            default:
                out += ch;
                // The index is not advanced, so the character after the '%' is read as ordinary
                // text, or as a new '%'.
                continue;  // not a code: the "%" stands as it is
        }
        // Skips the code's letter.
        ++i;
    }
    return out;
}

QString PlacedBand::Text(const QString& control) const {
    for (const PlacedText& t : Texts)
        if (t.Control.compare(control, Qt::CaseInsensitive) == 0) return t.Lines.join(QLatin1Char('\n'));
    return QString();
}

bool PlacedBand::Has(const QString& control) const {
    return std::any_of(Texts.begin(), Texts.end(),
                       [&](const PlacedText& t) { return t.Control.compare(control, Qt::CaseInsensitive) == 0; });
}

PagedReport::PagedReport(ReportDesign design, ReportData data, const QDateTime& printed, const PageSetup& paper)
    : Caption(design.Caption), Paper(paper), m_design(std::move(design)), m_data(std::move(data)), m_printed(printed) {
    // Found before any band is measured; Page() reuses them, so every page prints the same totals.
    m_sums = Composer::Sums(m_design, m_data);
    const Composer composer(m_design, m_data, m_printed, m_sums);
    auto visible = [&](SectionKind kind) -> int {
        for (int i = 0; i < m_design.Items.size(); ++i)
            if (m_design.Items[i].Kind == kind) return m_design.Items[i].Visible ? i : -1;
        return -1;
    };
    const int reportHeader = visible(SectionKind::ReportHeader);
    const int pageHeader = visible(SectionKind::PageHeader);
    const int detail = visible(SectionKind::Detail);
    const int pageFooter = visible(SectionKind::PageFooter);
    const int reportFooter = visible(SectionKind::ReportFooter);
    m_pageFooter = pageFooter;
    // The page footer's designed height is kept free at the bottom of every page. Example: A4
    // paper 16838 high, a bottom margin of 700 and the journal report's 0-high footer give a
    // bottom of 16138.
    m_bottom = paper.Height - m_design.BottomMargin - (pageFooter >= 0 ? m_design.Items[pageFooter].Height : 0);

    // Only where each band goes is kept; its texts are laid out again when its page is shown.
    int y = 0;
    bool fresh = true;  // nothing but headers on the current page yet
    auto add = [&](int section, int row) {
        // Headers are placed with no fit check. The page number is the count of pages begun so
        // far, already 1-based because startPage has just pushed; the number of pages is not yet
        // known, so 1 stands for it.
        const int h = composer.height(m_design.Items[section], row, int(m_firstSlot.size()), 1);
        m_slots.push_back({row, y, qint16(section)});
        y += h;
    };
    auto startPage = [&] {
        // A page begins at the slot about to be added, so slots m_firstSlot[p] up to
        // m_firstSlot[p+1] are its bands.
        m_firstSlot.push_back(int(m_slots.size()));
        y = m_design.TopMargin;
        fresh = true;
        // The report header goes only on the first page, above the page header.
        if (m_firstSlot.size() == 1 && reportHeader >= 0) add(reportHeader, -1);
        if (pageHeader >= 0) add(pageHeader, -1);
    };
    auto place = [&](int section, int row) {
        const int h = composer.height(m_design.Items[section], row, 1, 1);
        // A band that would pass the bottom starts a new page unless the current page holds only
        // headers. So a band taller than a whole page is placed anyway, and no endless run of
        // empty pages follows.
        if (y + h > m_bottom && !fresh) startPage();
        m_slots.push_back({row, y, qint16(section)});
        y += h;
        fresh = false;
    };
    startPage();
    if (detail >= 0)
        for (int r = 0; r < m_data.RowCount(); ++r) place(detail, r);
    // The report footer goes through place, so it too may start a new page after the last row.
    if (reportFooter >= 0) place(reportFooter, -1);
}

ReportPage PagedReport::Page(int page) const {
    ReportPage out;
    // A page outside the report has no bands.
    if (page < 0 || page >= PageCount()) return out;
    const Composer composer(m_design, m_data, m_printed, m_sums);
    const int pages = PageCount();
    // A page's bands run up to the first slot of the next page, or to the end on the last page.
    const int end = page + 1 < pages ? m_firstSlot[page + 1] : int(m_slots.size());
    for (int i = m_firstSlot[page]; i < end; ++i) {
        const Slot& slot = m_slots[i];
        out.Bands.push_back(composer.band(m_design.Items[slot.section], slot.row, slot.top, page + 1, pages));
    }
    // The page footer is laid out again on every page, at m_bottom, with no row, after the other
    // bands.
    if (m_pageFooter >= 0) out.Bands.push_back(composer.band(m_design.Items[m_pageFooter], -1, m_bottom, page + 1, pages));
    return out;
}

ReportModel PagedReport::All() const {
    ReportModel model;
    model.Caption = Caption;
    model.Paper = Paper;
    model.Pages.reserve(PageCount());
    // Every page is laid out and held at once; Page() alone keeps memory to one page.
    for (int p = 0; p < PageCount(); ++p) model.Pages.push_back(Page(p));
    return model;
}

ReportModel ReportModel::Compose(const ReportDesign& design, const ReportData& data, const QDateTime& printed, const PageSetup& paper) {
    // The design and data are copied into a PagedReport that lives only for this call.
    return PagedReport(design, data, printed, paper).All();
}

QVector<const PlacedBand*> ReportModel::Bands(SectionKind kind) const {
    // The pointers point into Pages, so they stay valid only while this model is not changed.
    QVector<const PlacedBand*> out;
    for (const ReportPage& p : Pages)
        for (const PlacedBand& b : p.Bands)
            if (b.Kind == kind) out.push_back(&b);
    return out;
}

QStringList ReportModel::Column(const QString& control) const {
    QStringList out;
    // A detail band without that control adds an empty string, so the list keeps one entry per
    // detail band.
    for (const PlacedBand* b : Bands(SectionKind::Detail)) out << b->Text(control);
    return out;
}

QString ReportModel::ToText() const {
    QString out;
    for (int p = 0; p < Pages.size(); ++p) {
        out += QStringLiteral("-- página ") + QString::number(p + 1) + QStringLiteral(" --\n");
        for (const PlacedBand& b : Pages[p].Bands) {
            QVector<const PlacedText*> texts;
            for (const PlacedText& t : b.Texts)
                if (!t.Lines.isEmpty()) texts.push_back(&t);
            // The sort is stable, so texts at the same place keep their design order.
            std::stable_sort(texts.begin(), texts.end(), [](const PlacedText* a, const PlacedText* c) {
                return a->Top != c->Top ? a->Top < c->Top : a->Left < c->Left;
            });
            QStringList parts;
            for (const PlacedText* t : texts) parts << t->Lines.join(QLatin1Char(' '));
            out += b.Section + QStringLiteral(": ") + parts.join(QStringLiteral(" | ")) + QLatin1Char('\n');
        }
    }
    return out;
}
