/*
 * Lays out the list of concepts: the shared report top, a heading row and one detail line per
 * concept. The detail line holds its type, name, description and notes, each box under its
 * heading. Cabecera builds the top section on whichever design it is given, and the constructor
 * calls it first so the header section comes before the others.
 */
#include "rptConceptos.h"

// This works only through the report passed in. It adds a ReportHeader section with the title, the
// "%D /  %t" label right-aligned and an empty user label.
void rptConceptos::Cabecera(ReportDesign& report) {
    ReportSection& cabecera = report.AddSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1725);
    cabecera.Add(WithFont(report.Label(QStringLiteral("lbltitulo"), 825, 990, 7365, 345, QStringLiteral("INFORME")),
                          report.Sized(14.25, false, true)));
    cabecera.Add(report.Label(QStringLiteral("Etiqueta7"), 4455, 195, 4035, 240, QStringLiteral("%D /  %t"), TextAlign::Right));
    cabecera.Add(report.Label(QStringLiteral("Lblusuario"), 390, 210, 3180, 210, QString()));
}

rptConceptos::rptConceptos() {
    Caption = QStringLiteral("Informe");
    ReportWidth = 10455;
    Cabecera(*this);

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("Encabezado"), 360);
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta1"), 30, 60, 1395, 240, QStringLiteral("Tipo:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta2"), 1245, 60, 1980, 240, QStringLiteral("Nombre del Concepto:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta3"), 3585, 60, 3465, 240, QStringLiteral("Descripción del Concepto:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta4"), 7140, 60, 1980, 240, QStringLiteral("Notas:")), Heading()));

    ReportSection& detalle = AddSection(SectionKind::Detail, QStringLiteral("Detalle"), 315);
    detalle.Add(TextBox(QStringLiteral("txtTipoCON"), 45, 30, 1110, 240, QStringLiteral("TipoCON")));
    detalle.Add(TextBox(QStringLiteral("txtCodigoCON"), 1260, 30, 2280, 240, QStringLiteral("CodigoCON")));
    detalle.Add(TextBox(QStringLiteral("txtDescripcionCON"), 3570, 30, 3555, 240, QStringLiteral("DescripcionCON")));
    detalle.Add(TextBox(QStringLiteral("txtNotasCON"), 7140, 30, 3315, 240, QStringLiteral("NotasCON")));

    // Both footer sections are 360 high and hold no controls, so they leave only blank space.
    AddSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 360);
    AddSection(SectionKind::ReportFooter, QStringLiteral("Pie"), 360);
}
