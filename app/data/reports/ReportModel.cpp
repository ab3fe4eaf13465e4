#include "ReportModel.h"

#include "Regional.h"
#include "VbError.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

bool hasPageNumbers(const ReportSection& section) {
    return std::any_of(section.Items.begin(), section.Items.end(), [](const ReportControl& c) {
        return c.Kind == ControlKind::Label && (c.Caption.contains(QLatin1String("%p")) || c.Caption.contains(QLatin1String("%P")));
    });
}

// Lines of a control's text in its box, and how much taller than designed the box must be.
QStringList layOut(const QString& text, const ReportControl& c, int& growth) {
    growth = 0;
    if (text.isEmpty()) return {};
    const double lineHeight = TextMetrics::LineHeight(c.Font);
    if (c.CanGrow) {
        const QStringList lines = TextMetrics::Wrap(text, c.Font, c.Width);
        const int needed = int(std::ceil(lines.size() * lineHeight - 1e-6));
        growth = std::max(0, needed - c.Height);
        return lines;
    }
    const int capacity = std::max(1, int((c.Height + 1e-6) / lineHeight));
    if (capacity == 1) {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Figures must never lose a digit, so only left-aligned texts are cut at the edge.
        if (c.Alignment == TextAlign::Left && TextMetrics::Width(line, c.Font) > c.Width) line = TextMetrics::Cut(line, c.Font, c.Width);
        return {line};
    }
    QStringList lines = TextMetrics::Wrap(text, c.Font, c.Width);
    if (lines.size() > capacity) lines = lines.mid(0, capacity);
    return lines;
}

class Composer {
public:
    Composer(const ReportDesign& design, const ReportData& data, const QDateTime& printed)
        : m_design(design), m_data(data), m_printed(printed) {
        computeSums();
    }

    // A section filled for a row (or for none), placed at `top`.
    PlacedBand band(const ReportSection& section, int row, int top, int page, int pages) const {
        PlacedBand b;
        b.Kind = section.Kind;
        b.Section = section.Name;
        b.Row = row;
        b.Top = top;

        struct Box {
            const ReportControl* control;
            QStringList lines;
            int growth;
        };
        QVector<Box> boxes;
        for (const ReportControl& c : section.Items) {
            if (!c.Visible) continue;
            int growth = 0;
            QStringList lines = layOut(text(c, row, page, pages), c, growth);
            boxes.push_back({&c, std::move(lines), growth});
        }
        int extra = 0;
        for (const Box& box : boxes) {
            const ReportControl& c = *box.control;
            // Pushed down by every grown box that lies wholly above it.
            int shift = 0;
            for (const Box& other : boxes)
                if (other.growth > 0 && other.control->Top + other.control->Height <= c.Top) shift = std::max(shift, other.growth);
            PlacedText t;
            t.Control = c.Name;
            t.Left = m_design.LeftMargin + c.Left;
            t.Top = top + c.Top + shift;
            t.Width = c.Width;
            t.Height = c.Height + box.growth;
            t.Lines = box.lines;
            t.Font = c.Font;
            t.Alignment = c.Alignment;
            b.Texts.push_back(std::move(t));
            extra = std::max(extra, shift + box.growth);
        }
        b.Height = section.Height + extra;
        return b;
    }

private:
    QString text(const ReportControl& c, int row, int page, int pages) const {
        switch (c.Kind) {
            case ControlKind::Label:
                return ResolvePageCodes(c.Caption, m_printed, m_design.Caption, page, pages);
            case ControlKind::TextBox: {
                const int field = fieldOf(c);
                if (row < 0) return QString();
                return ReportData::Format(m_data.Value(row, field), m_data.Type(field), c.DataFormat);
            }
            case ControlKind::Sum: {
                const int field = fieldOf(c);
                const FieldType type = m_data.Type(field);
                if (type == FieldType::Number) return ReportData::Format(m_numberSums.value(field), FieldType::Number, c.DataFormat);
                return ReportData::Format(QVariant::fromValue(m_moneySums.value(field)), FieldType::Money, c.DataFormat);
            }
        }
        return QString();
    }

    int fieldOf(const ReportControl& c) const {
        const int field = m_data.FieldIndex(c.DataField);
        if (field < 0)
            throw VbError(ErrNum::ItemNotFound,
                          QStringLiteral("El campo ") + c.DataField + QStringLiteral(" no está en los datos del informe."));
        return field;
    }

    void computeSums() {
        for (const ReportSection& s : m_design.Items)
            for (const ReportControl& c : s.Items) {
                if (c.Kind != ControlKind::Sum || !c.Visible) continue;
                const int field = fieldOf(c);
                if (m_moneySums.contains(field) || m_numberSums.contains(field)) continue;
                Currency money;
                double number = 0;
                for (int r = 0; r < m_data.RowCount(); ++r) {
                    const QVariant& v = m_data.Value(r, field);
                    if (v.isNull() || !v.isValid()) continue;
                    switch (m_data.Type(field)) {
                        case FieldType::Money:
                            money = money.plusSaturated(v.value<Currency>());
                            break;
                        case FieldType::Number:
                            number += v.toDouble();
                            break;
                        default:
                            if (const auto amount = Regional::parseCurrency(v.toString())) money = money.plusSaturated(*amount);
                            break;
                    }
                }
                if (m_data.Type(field) == FieldType::Number) m_numberSums.insert(field, number);
                else m_moneySums.insert(field, money);
            }
    }

    const ReportDesign& m_design;
    const ReportData& m_data;
    QDateTime m_printed;
    QHash<int, Currency> m_moneySums;
    QHash<int, double> m_numberSums;
};

}  // namespace

QString ResolvePageCodes(const QString& caption, const QDateTime& printed, const QString& reportCaption, int page, int pages) {
    if (!caption.contains(QLatin1Char('%'))) return caption;
    QString out;
    out.reserve(caption.size() + 32);
    for (int i = 0; i < caption.size(); ++i) {
        const QChar ch = caption.at(i);
        if (ch != QLatin1Char('%') || i + 1 >= caption.size()) {
            out += ch;
            continue;
        }
        const QChar code = caption.at(i + 1);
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
                continue;  // not a code: the "%" stands as it is
        }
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

ReportModel ReportModel::Compose(const ReportDesign& design, const ReportData& data, const QDateTime& printed, const PageSetup& paper) {
    ReportModel model;
    model.Caption = design.Caption;
    model.Paper = paper;
    const Composer composer(design, data, printed);

    auto visible = [&](SectionKind kind) -> const ReportSection* {
        const ReportSection* s = design.Section(kind);
        return s && s->Visible ? s : nullptr;
    };
    const ReportSection* reportHeader = visible(SectionKind::ReportHeader);
    const ReportSection* pageHeader = visible(SectionKind::PageHeader);
    const ReportSection* detail = visible(SectionKind::Detail);
    const ReportSection* pageFooter = visible(SectionKind::PageFooter);
    const ReportSection* reportFooter = visible(SectionKind::ReportFooter);

    const int bottom = paper.Height - design.BottomMargin - (pageFooter ? pageFooter->Height : 0);
    int y = 0;
    bool fresh = true;  // nothing but headers on the current page yet

    auto startPage = [&] {
        model.Pages.push_back(ReportPage());
        y = design.TopMargin;
        fresh = true;
        if (model.Pages.size() == 1 && reportHeader) {
            PlacedBand b = composer.band(*reportHeader, -1, y, 1, 1);
            y += b.Height;
            model.Pages.back().Bands.push_back(std::move(b));
        }
        if (pageHeader) {
            PlacedBand b = composer.band(*pageHeader, -1, y, int(model.Pages.size()), 1);
            y += b.Height;
            model.Pages.back().Bands.push_back(std::move(b));
        }
    };
    auto place = [&](PlacedBand b) {
        if (y + b.Height > bottom && !fresh) {
            startPage();
            const int shift = y - b.Top;
            b.Top += shift;
            for (PlacedText& t : b.Texts) t.Top += shift;
        }
        y += b.Height;
        fresh = false;
        model.Pages.back().Bands.push_back(std::move(b));
    };

    startPage();
    if (detail)
        for (int r = 0; r < data.RowCount(); ++r) place(composer.band(*detail, r, y, 1, 1));
    if (reportFooter) place(composer.band(*reportFooter, -1, y, 1, 1));

    // Page footers, and the page numbers now that the pages are counted.
    const int pages = model.PageCount();
    for (int p = 0; p < pages; ++p) {
        ReportPage& page = model.Pages[p];
        if (pageFooter) page.Bands.push_back(composer.band(*pageFooter, -1, bottom, p + 1, pages));
        for (PlacedBand& b : page.Bands) {
            const ReportSection* s = nullptr;
            for (const ReportSection& candidate : design.Items)
                if (candidate.Name == b.Section && candidate.Kind == b.Kind) s = &candidate;
            if (s && hasPageNumbers(*s)) b = composer.band(*s, b.Row, b.Top, p + 1, pages);
        }
    }
    return model;
}

QVector<const PlacedBand*> ReportModel::Bands(SectionKind kind) const {
    QVector<const PlacedBand*> out;
    for (const ReportPage& p : Pages)
        for (const PlacedBand& b : p.Bands)
            if (b.Kind == kind) out.push_back(&b);
    return out;
}

QStringList ReportModel::Column(const QString& control) const {
    QStringList out;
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
