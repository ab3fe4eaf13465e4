// The report engine without painting: texts, page codes, growing rows, visibility and paging.

#include "VbError.h"
#include "data/reports/ReportModel.h"
#include "data/reports/RptLstApu.h"
#include "data/reports/rptApuntes.h"

#include <gtest/gtest.h>

namespace {

// A fixed print moment, so every page code resolves the same way: %D and %t give "sábado, 15 de
// junio de 2024 /  9:05", and %T adds the seconds.
const QDateTime kPrinted(QDate(2024, 6, 15), QTime(9, 5, 42));

// A journal listing's rows: date, concept, description, amount.
ReportData listingRows(int count, const QString& description = QStringLiteral("Compra")) {
    // Amounts are -(i+1) units, so n rows sum to -n(n+1)/2: three rows give -6,00 €, and 5000 rows
    // give -12.502.500,00 €. Dates step one day a row and start over after 366 rows.
    ReportData data({"FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU", "EjercicioAPU"},
                    {FieldType::Date, FieldType::Text, FieldType::Text, FieldType::Money, FieldType::Number});
    for (int i = 0; i < count; ++i)
        data.AddRow({QDate(2024, 1, 1).addDays(i % 366), QStringLiteral("COMIDA"), description + QString::number(i + 1),
                     QVariant::fromValue(Currency::fromUnits(-(i + 1))), 2024.0});
    return data;
}

// The listing with both amount boxes formatted as Currency, so figures print as "-1,00 €". Tests
// change it further through Control and Sections.
RptLstApu listing() {
    RptLstApu r;
    r.Control("txtImporteAPU").DataFormat = "Currency";
    r.Control("SumaImpAPU").DataFormat = "Currency";
    return r;
}

}  // namespace

TEST(ReportModelTest, PageCodesTakeThePrintMomentAndThePageNumbers) {
    struct Case {
        const char* caption;
        const char* expected;
    } cases[] = {
        {"%D /  %t", "sábado, 15 de junio de 2024 /  9:05"},
        {"%d %T", "15/06/2024 9:05:42"},
        {"Página %p de %P", "Página 2 de 3"},
        {"%i", "Informe"},
        {"100%% y 5% sin código %x", "100% y 5% sin código %x"},
        {"al final %", "al final %"},
        {"sin códigos", "sin códigos"},
    };
    // ResolvePageCodes gets the caption, the print moment, the report caption for %i, page 2 and
    // page count 3. A doubled %% prints one %, while an unknown code such as %x and a lone % at
    // the end stay as written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ResolvePageCodes(QString::fromUtf8(c.caption), kPrinted, "Informe", 2, 3), QString::fromUtf8(c.expected));
    }
}

TEST(ReportModelTest, ListingPrintsHeaderRowsAndSignedTotal) {
    RptLstApu r = listing();
    r.Control("LBLUSUARIO").Caption = "Usuario: ANA";
    r.Control("lblTitulo").Caption = "Listado de Gastos ordenado por Fechas";
    const ReportModel m = ReportModel::Compose(r, listingRows(3), kPrinted);

    ASSERT_EQ(m.PageCount(), 1);
    const auto headers = m.Bands(SectionKind::ReportHeader);
    ASSERT_EQ(headers.size(), 1);
    // Control names match without regard to case: both spellings find the header labels.
    EXPECT_EQ(headers[0]->Text("lblusuario"), "Usuario: ANA");
    EXPECT_EQ(headers[0]->Text("LBLTITULO"), "Listado de Gastos ordenado por Fechas");
    // Etiqueta7 prints the print moment in the same form as the "%D /  %t" case above.
    EXPECT_EQ(headers[0]->Text("Etiqueta7"), "sábado, 15 de junio de 2024 /  9:05");
    EXPECT_EQ(m.Column("txtFechaAPU"), QStringList({"01/01/2024", "02/01/2024", "03/01/2024"}));
    EXPECT_EQ(m.Column("txtImporteAPU"), QStringList({"-1,00 €", "-2,00 €", "-3,00 €"}));
    const auto footer = m.Bands(SectionKind::ReportFooter);
    ASSERT_EQ(footer.size(), 1);
    // The sum is -1 - 2 - 3, so the footer keeps the sign of the rows.
    EXPECT_EQ(footer[0]->Text("SumaImpAPU"), "-6,00 €");
    EXPECT_EQ(footer[0]->Text("Etiqueta6"), "Total:");
    // Printing order on the page: report header, page header, rows, report footer.
    QVector<SectionKind> order;
    for (const PlacedBand& b : m.Pages[0].Bands) order << b.Kind;
    // The page footer comes last on the page, after the report footer, even on a page the rows do
    // not fill.
    EXPECT_EQ(order, (QVector<SectionKind>{SectionKind::ReportHeader, SectionKind::PageHeader, SectionKind::Detail, SectionKind::Detail,
                                           SectionKind::Detail, SectionKind::ReportFooter, SectionKind::PageFooter}));
}

TEST(ReportModelTest, NoRowsPrintsHeadingsAndAZeroSum) {
    // With no rows the report still makes one page with its headings, and the sum of nothing
    // prints as 0,00 €.
    const ReportModel m = ReportModel::Compose(listing(), listingRows(0), kPrinted);
    ASSERT_EQ(m.PageCount(), 1);
    EXPECT_TRUE(m.Bands(SectionKind::Detail).isEmpty());
    EXPECT_EQ(m.Bands(SectionKind::PageHeader).size(), 1);
    EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("SumaImpAPU"), "0,00 €");
}

TEST(ReportModelTest, LongDescriptionWrapsAndGrowsItsRow) {
    const QString largo =
        "Reparación de la caldera de la casa del pueblo con sustitución del quemador, del termopar "
        "y de la válvula de tres vías, más desplazamiento";
    // The helper gives just the five fields with no rows; the two rows below are added by hand.
    ReportData data = listingRows(0);
    data.AddRow(
        {QDate(2024, 3, 1), "MANTENIMIENTO DE LA VIVIENDA HABITUAL", largo, QVariant::fromValue(Currency::fromUnits(-250)), 2024.0});
    data.AddRow({QDate(2024, 3, 2), "LUZ", "Corta", QVariant::fromValue(Currency::fromUnits(-10)), 2024.0});
    const ReportModel m = ReportModel::Compose(listing(), data, kPrinted);

    const auto rows = m.Bands(SectionKind::Detail);
    ASSERT_EQ(rows.size(), 2);
    const PlacedBand& grown = *rows[0];
    const auto text = [&](const char* name) {
        for (const PlacedText& t : grown.Texts)
            if (t.Control == QLatin1String(name)) return t;
        return PlacedText();
    };
    const PlacedText descripcion = text("txtDescripcionAPU");
    ASSERT_GE(descripcion.Lines.size(), 3);
    EXPECT_EQ(descripcion.Lines.join(' '), largo);  // nothing lost at the breaks
    // Every wrapped line fits within the 4680 twips the test allows the description box.
    for (const QString& line : descripcion.Lines) EXPECT_LE(TextMetrics::Width(line, descripcion.Font), 4680.0) << line.toStdString();
    EXPECT_GE(text("txtConceptoAPU").Lines.size(), 2);
    // The row is as tall as its tallest box; the amount stays on the first line.
    const int needed = int(std::ceil(descripcion.Lines.size() * TextMetrics::LineHeight(descripcion.Font)));
    EXPECT_EQ(grown.Height, 285 + needed - 240);
    EXPECT_EQ(text("txtImporteAPU").Top, grown.Top);
    EXPECT_EQ(text("txtImporteAPU").Lines, QStringList{"-250,00 €"});
    // The next row starts below the grown one; a short row keeps its designed height.
    EXPECT_EQ(rows[1]->Top, grown.Top + grown.Height);
    EXPECT_EQ(rows[1]->Height, 285);
}

TEST(ReportModelTest, GrowingBoxPushesDownWhatLiesBelowIt) {
    rptApuntes r;
    ReportData data(
        {"FechaTMP", "ConceptoTMP", "DescripcionTMP", "ImporteTMP", "SaldoTMP", "ImpAltTMP", "SdoAltTMP", "CuentaTMP", "NotasTMP"},
        {FieldType::Date, FieldType::Text, FieldType::Text, FieldType::Money, FieldType::Money, FieldType::Money, FieldType::Money});
    // Forty words joined by single blanks, far too wide for one line of Texto2.
    const QString largo = QString("palabra ").repeated(40).trimmed();
    data.AddRow(
        {QDate(2024, 2, 3), "LUZ", largo, QVariant::fromValue(Currency::fromUnits(5)), QVariant(), QVariant(), QVariant(), "CAJA", "nota"});
    const ReportModel m = ReportModel::Compose(r, data, kPrinted);
    const PlacedBand& b = *m.Bands(SectionKind::Detail).at(0);
    QHash<QString, PlacedText> t;
    for (const PlacedText& x : b.Texts) t.insert(x.Control, x);
    // Growth is how much taller Texto2 printed than its designed 240 twips.
    const int growth = t["Texto2"].Height - 240;
    ASSERT_GT(growth, 0);
    // The account and notes lines move down by the growth; the figures beside it stay put.
    EXPECT_EQ(t["Etiqueta4"].Top, b.Top + 315 + growth);
    EXPECT_EQ(t["txtTipoCUE"].Top, b.Top + 315 + growth);
    EXPECT_EQ(t["txtNotasCUE"].Top, b.Top + 570 + growth);
    EXPECT_EQ(t["TXT1"].Top, b.Top + 30);
    EXPECT_EQ(b.Height, 855 + growth);
}

TEST(ReportModelTest, OneLineBoxesCutTextButNeverFigures) {
    ReportDesign r;
    // A design made by hand: three one-line boxes 600 twips wide in a 300-twip section, all bound
    // to one field.
    ReportSection& s = r.AddSection(SectionKind::Detail, "Detalle", 300);
    s.Add(r.TextBox("izquierda", 0, 0, 600, 240, "texto"));
    s.Add(r.TextBox("derecha", 1000, 0, 600, 240, "texto", TextAlign::Right));
    s.Add(r.TextBox("multilinea", 2000, 0, 600, 240, "texto"));
    ReportData data({"texto"});
    // The first row is far wider than 600 twips; the second holds a line break.
    data.AddRow({"-1.234.567,89 € con una cola larga"});
    data.AddRow({"primera\nsegunda"});
    const ReportModel m = ReportModel::Compose(r, data, kPrinted);
    const auto rows = m.Bands(SectionKind::Detail);
    // The left-aligned box keeps only the prefix that fits 600 twips, under 20 characters, while
    // the right-aligned box keeps the whole text.
    const QString izquierda = rows[0]->Text("izquierda");
    EXPECT_TRUE(QString("-1.234.567,89 € con una cola larga").startsWith(izquierda));
    EXPECT_LT(izquierda.size(), 20);
    EXPECT_LE(TextMetrics::Width(izquierda, r.Font), 600.0);
    EXPECT_EQ(rows[0]->Text("derecha"), "-1.234.567,89 € con una cola larga");
    // A box of one line shows its text on one line.
    EXPECT_EQ(rows[1]->Text("derecha"), "primera segunda");
    // Because the text is cut instead of wrapped, the row stays at its designed 300.
    EXPECT_EQ(rows[0]->Height, 300);
}

TEST(ReportModelTest, HiddenControlsAndSectionsAreNotPrinted) {
    RptLstApu r = listing();
    // Names again match without regard to case: "txtimporteapu" and "pageheader" hide the amount
    // box and the page header section.
    r.Control("txtimporteapu").Visible = false;
    r.Sections("pageheader").Visible = false;
    const ReportModel m = ReportModel::Compose(r, listingRows(2), kPrinted);
    EXPECT_TRUE(m.Bands(SectionKind::PageHeader).isEmpty());
    for (const PlacedBand* b : m.Bands(SectionKind::Detail)) {
        EXPECT_FALSE(b->Has("txtImporteAPU"));
        EXPECT_TRUE(b->Has("txtFechaAPU"));
    }
    // The sum of a hidden column still prints where its own box is visible.
    EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("SumaImpAPU"), "-3,00 €");
}

TEST(ReportModelTest, SectionsAndControlsAreFoundByNameOrRaise3265) {
    RptLstApu r;
    // Section number 1 is the report header, the same object as the one found by name. Numbers 0
    // and 6 lie outside the range and raise like an unknown name.
    EXPECT_EQ(&r.Sections(1), &r.Sections("REPORTHEADER"));
    EXPECT_EQ(r.Sections("detalle").Controls("TXTFECHAAPU").DataField, "FechaAPU");
    struct Case {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"section by name", [&] { r.Sections("Cabecera"); }},
        {"section by number", [&] { r.Sections(6); }},
        {"section zero", [&] { r.Sections(0); }},
        {"control in section", [&] { r.Sections("Pie").Controls("txtFechaAPU"); }},
        {"control anywhere", [&] { r.Control("lblNada"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each lookup must throw a VbError numbered ItemNotFound; a call that returns is itself a
        // failure.
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::ItemNotFound);
        }
    }
    // A text box bound to a field the rows do not have is refused when the report is composed.
    r.Control("txtFechaAPU").DataField = "FechaAPP";
    // FechaAPP is not among the fields of listingRows, so Compose throws.
    EXPECT_THROW(ReportModel::Compose(r, listingRows(1), kPrinted), VbError);
}

TEST(ReportModelTest, FiveThousandRowsPageWithHeadersOnEveryPage) {
    const int n = 5000;
    RptLstApu r = listing();
    // With a 300-twip page footer, the room for other bands on each page ends at bottom - 300.
    r.Sections("PageFooter").Height = 300;
    const ReportModel m = ReportModel::Compose(r, listingRows(n), kPrinted);
    const int top = r.TopMargin, bottom = m.Paper.Height - r.BottomMargin;
    // 285 twips a row on A4 less margins and headings: a little over fifty rows a page.
    EXPECT_GT(m.PageCount(), n / 60);
    EXPECT_LT(m.PageCount(), n / 45);

    int expectedRow = 0;
    for (int p = 0; p < m.PageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        const auto& bands = m.Pages[p].Bands;
        ASSERT_GE(bands.size(), 3);
        int i = 0;
        if (p == 0) {
            EXPECT_EQ(bands[i++].Kind, SectionKind::ReportHeader);
        }
        EXPECT_EQ(bands[i].Kind, SectionKind::PageHeader);
        // On the first page the page header follows the 1680-twip report header; on every other
        // page it sits at the top margin.
        EXPECT_EQ(bands[i].Top, p == 0 ? top + 1680 : top);
        EXPECT_EQ(bands.back().Kind, SectionKind::PageFooter);
        // The page footer is pinned above the bottom margin, whatever the rows above it leave
        // free.
        EXPECT_EQ(bands.back().Top, bottom - 300);
        int y = bands[i].Top;
        // Every band from the page header up to the footer must start where the previous one
        // ended.
        for (; i < bands.size() - 1; ++i) {
            const PlacedBand& b = bands[i];
            EXPECT_EQ(b.Top, y);  // no gap, no overlap
            y += b.Height;
            EXPECT_LE(y, bottom - 300);  // nothing runs into the page footer
            if (b.Kind == SectionKind::Detail) {
                // Detail rows run in order across all pages, with none skipped or repeated, and
                // reach 5000 by the end.
                EXPECT_EQ(b.Row, expectedRow++);
            }
        }
        // A page ends only when the next band would not fit.
        if (p + 1 < m.PageCount()) {
            EXPECT_GT(y + 285, bottom - 300);
        }
    }
    EXPECT_EQ(expectedRow, n);
    EXPECT_EQ(m.Bands(SectionKind::ReportHeader).size(), 1);
    EXPECT_EQ(m.Bands(SectionKind::ReportFooter).size(), 1);
    // On the last page the report footer comes just before the page footer.
    EXPECT_EQ(m.Pages.back().Bands.at(m.Pages.back().Bands.size() - 2).Kind, SectionKind::ReportFooter);
    // The total is -5000 * 5001 / 2 = -12.502.500 units.
    EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("SumaImpAPU"), "-12.502.500,00 €");
}

TEST(ReportModelTest, PageNumbersCountTheFinishedPages) {
    RptLstApu r = listing();
    r.Sections("PageFooter").Height = 240;
    // A footer label with page codes, so each page's footer shows its own number and the final
    // count.
    r.Sections("PageFooter").Add(r.Label("lblPagina", 0, 0, 3000, 240, "Página %p de %P"));
    const ReportModel m = ReportModel::Compose(r, listingRows(200), kPrinted);
    ASSERT_GT(m.PageCount(), 2);
    const auto footers = m.Bands(SectionKind::PageFooter);
    ASSERT_EQ(footers.size(), m.PageCount());
    for (int p = 0; p < footers.size(); ++p)
        EXPECT_EQ(footers[p]->Text("lblPagina"), QString("Página %1 de %2").arg(p + 1).arg(m.PageCount()));
}

// The paged report lays out a page only when asked, in any order, and each page is the page of the
// report laid out whole: rows that grow (long descriptions) move the page breaks, page numbers
// count the finished pages, the report header and the total come once.
TEST(ReportModelTest, APageLaidOutAloneIsThatPageOfTheWholeReport) {
    RptLstApu r = listing();
    r.Sections("PageFooter").Height = 240;
    r.Sections("PageFooter").Add(r.Label("lblPagina", 0, 0, 3000, 240, "Página %p de %P"));
    ReportData data = listingRows(0);
    // When i is a multiple of 7, the row gets "Compra larga " repeated 2 to 6 times (i % 5 + 2),
    // so some rows wrap and move the page breaks. The other rows stay short.
    for (int i = 0; i < 400; ++i)
        data.AddRow({QDate(2024, 1, 1).addDays(i % 366), QStringLiteral("COMIDA"),
                     i % 7 ? QStringLiteral("Compra %1").arg(i) : QStringLiteral("Compra larga ").repeated(i % 5 + 2),
                     QVariant::fromValue(Currency::fromUnits(-i)), 2024.0});
    const ReportModel whole = ReportModel::Compose(r, data, kPrinted);
    const PagedReport paged(r, data, kPrinted);
    ASSERT_EQ(paged.PageCount(), whole.PageCount());
    ASSERT_GT(paged.PageCount(), 5);
    EXPECT_EQ(paged.Caption, whole.Caption);
    // ToText works on a ReportModel, so a single page is wrapped in one to compare the two pages
    // as text.
    auto asText = [](const ReportPage& page) {
        ReportModel m;
        m.Pages = {page};
        return m.ToText();
    };
    // Pages are asked for out of order, last one first, so a page must not depend on pages laid
    // out before it.
    for (int p : {paged.PageCount() - 1, 0, 3, 1, paged.PageCount() / 2}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(asText(paged.Page(p)), asText(whole.Pages[p]));
        ASSERT_EQ(paged.Page(p).Bands.size(), whole.Pages[p].Bands.size());
        for (int b = 0; b < whole.Pages[p].Bands.size(); ++b) {
            EXPECT_EQ(paged.Page(p).Bands[b].Top, whole.Pages[p].Bands[b].Top);
            EXPECT_EQ(paged.Page(p).Bands[b].Height, whole.Pages[p].Bands[b].Height);
        }
    }
    // Numbers past the last page or below zero give a page with no bands, not an error.
    EXPECT_TRUE(paged.Page(paged.PageCount()).Bands.isEmpty());
    EXPECT_TRUE(paged.Page(-1).Bands.isEmpty());
    // The growing rows did grow: some detail band is taller than its section.
    const auto detail = whole.Bands(SectionKind::Detail);
    EXPECT_TRUE(std::any_of(detail.begin(), detail.end(), [&](const PlacedBand* b) { return b->Height > r.Sections("Detalle").Height; }));
}
