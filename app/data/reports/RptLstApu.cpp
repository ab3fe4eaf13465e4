/*
 * Builds the journal listing's design section by section, in printing order, placing each control
 * in twips inside its section with its font. LBLUSUARIO and lblTitulo start with empty captions
 * for the listing to fill.
 */
#include "RptLstApu.h"

RptLstApu::RptLstApu() {
    Caption = QStringLiteral("Listado de Apuntes");
    ReportWidth = 10455;

    ReportSection& cabecera = AddSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1680);
    cabecera.Add(Label(QStringLiteral("LBLUSUARIO"), 300, 90, 3180, 210, QString()));
    // When a page is laid out, this becomes the long date and the time as h:nn.
    cabecera.Add(Label(QStringLiteral("Etiqueta7"), 5595, 120, 4035, 240, QStringLiteral("%D /  %t"), TextAlign::Right));
    cabecera.Add(WithFont(Label(QStringLiteral("lblTitulo"), 735, 870, 7365, 345, QString()), Sized(14.25, false, true)));

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 450);
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta1"), 45, 90, 615, 210, QStringLiteral("Fecha:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta2"), 1020, 75, 1680, 210, QStringLiteral("Concepto Contable:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta3"), 3045, 75, 2160, 210, QStringLiteral("Descripción:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta4"), 8535, 90, 1080, 210, QStringLiteral("Importe:"), TextAlign::Right), Heading()));

    ReportSection& detalle = AddSection(SectionKind::Detail, QStringLiteral("Detalle"), 285);
    detalle.Add(TextBox(QStringLiteral("txtFechaAPU"), 0, 0, 870, 240, QStringLiteral("FechaAPU")));
    // Add returns the stored control, so CanGrow is set on the copy the section keeps. Concept and
    // description wrap and grow; date and amount stay on one line, and the right-aligned amount is
    // never cut.
    detalle.Add(TextBox(QStringLiteral("txtConceptoAPU"), 975, 0, 1980, 240, QStringLiteral("ConceptoAPU"))).CanGrow = true;
    detalle.Add(TextBox(QStringLiteral("txtDescripcionAPU"), 3045, 0, 4680, 240, QStringLiteral("DescripcionAPU"))).CanGrow = true;
    detalle.Add(TextBox(QStringLiteral("txtImporteAPU"), 8610, 0, 1005, 240, QStringLiteral("ImporteAPU"), TextAlign::Right));

    // A visible footer of height 0 reserves no space at the bottom and prints an empty band on
    // every page.
    AddSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);

    ReportSection& pie = AddSection(SectionKind::ReportFooter, QStringLiteral("Pie"), 675);
    // Adds up every row's ImporteAPU once, right-aligned by Sum's default.
    pie.Add(WithFont(Sum(QStringLiteral("SumaImpAPU"), 6030, 90, 3630, 345, QStringLiteral("ImporteAPU")), Sized(11.25, true)));
    pie.Add(
        WithFont(Label(QStringLiteral("Etiqueta6"), 3120, 105, 4215, 360, QStringLiteral("Total:"), TextAlign::Right), Sized(11.25, true)));
}
