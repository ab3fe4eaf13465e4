#include "rptCuentas.h"

#include "rptConceptos.h"

rptCuentas::rptCuentas() {
    Caption = QStringLiteral("Informe");
    ReportWidth = 10455;
    rptConceptos::Cabecera(*this);

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("Encabezado"), 390);
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta1"), 15, 60, 1980, 240, QStringLiteral("Nombre de Cuenta:")), Heading()));
    pagina.Add(
        WithFont(Label(QStringLiteral("Etiqueta2"), 2355, 60, 1980, 240, QStringLiteral("Número de Cuenta:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta3"), 4875, 60, 2085, 240, QStringLiteral("Tipo de Cuenta:")), Heading()));
    pagina.Add(
        WithFont(Label(QStringLiteral("Saldo1"), 7005, 75, 1515, 240, QStringLiteral("Saldo1:"), TextAlign::Right), Heading()));
    pagina.Add(
        WithFont(Label(QStringLiteral("Saldo2"), 8835, 90, 1515, 240, QStringLiteral("Saldo2:"), TextAlign::Right), Heading()));

    ReportSection& detalle = AddSection(SectionKind::Detail, QStringLiteral("Detalle"), 765);
    detalle.Add(TextBox(QStringLiteral("TxtNombre"), 30, 30, 2280, 240, QString()));
    detalle.Add(TextBox(QStringLiteral("TxtNumero"), 2340, 30, 2520, 240, QString()));
    detalle.Add(TextBox(QStringLiteral("TxtTipo"), 4890, 30, 2220, 240, QString()));
    detalle.Add(TextBox(QStringLiteral("TxtSaldo1"), 7200, 30, 1320, 240, QString(), TextAlign::Right));
    detalle.Add(TextBox(QStringLiteral("TxtSaldo2"), 8700, 30, 1650, 240, QString(), TextAlign::Right));
    detalle.Add(WithFont(Label(QStringLiteral("Etiqueta4"), 30, 300, 630, 240, QStringLiteral("Notas:")), Heading()));
    detalle.Add(TextBox(QStringLiteral("TxtNotas"), 705, 315, 8895, 240, QString()));

    AddSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 210);
    AddSection(SectionKind::ReportFooter, QStringLiteral("Pie"), 195);
}
