#include "rptPre.h"

#include "Regional.h"

rptPre::rptPre() {
    Caption = QStringLiteral("Listado de Presupuestos");
    ReportWidth = 10455;

    ReportSection& cabecera = AddSection(SectionKind::ReportHeader, QStringLiteral("Sección4"), 1755);
    cabecera.Add(WithFont(Label(QStringLiteral("lblTitulo"), 300, 1050, 7365, 345, QStringLiteral("INFORME")), Sized(14.25, false, true)));
    cabecera.Add(Label(QStringLiteral("Etiqueta7"), 5160, 300, 4035, 240, QStringLiteral("%D /  %t"), TextAlign::Right));
    cabecera.Add(Label(QStringLiteral("LBLUSUARIO"), 210, 315, 3180, 210, QStringLiteral("Etiqueta7")));

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("Sección2"), 390);
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta4"), 15, 105, 5100, 240, QStringLiteral("Concepto Contable")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("saldo1"), 5685, 105, 1710, 240, QStringLiteral("Real:"), TextAlign::Right), Heading()));
    pagina.Add(
        WithFont(Label(QStringLiteral("saldo2"), 7950, 105, 1710, 240, QStringLiteral("Presupuestado:"), TextAlign::Right), Heading()));

    ReportSection& detalle = AddSection(SectionKind::Detail, QStringLiteral("Detalle"), 318);
    detalle.Add(TextBox(QStringLiteral("txtTipo"), 0, 0, 5102, 240, QStringLiteral("Concepto")));
    detalle.Add(TextBox(QStringLiteral("TxtSaldo1"), 5670, 0, 1710, 240, QStringLiteral("Real"), TextAlign::Right));
    detalle.Add(TextBox(QStringLiteral("TxtSaldo2"), 7937, 0, 1710, 240, QStringLiteral("presup."), TextAlign::Right));

    AddSection(SectionKind::PageFooter, QStringLiteral("Sección3"), 15);
    AddSection(SectionKind::ReportFooter, QStringLiteral("Pie"), 360);
}

Informe rptPre::Listado(const QVector<QStringList>& filas, const QString& usuario, const QString& formatoMoneda) {
    Informe informe;
    informe.Diseno = rptPre();
    // The amounts arrive as the grid shows them; read back, they print in the main currency format
    // (an empty cell stays empty).
    informe.Datos = ReportData({QStringLiteral("Concepto"), QStringLiteral("Real"), QStringLiteral("Presup.")},
                               {FieldType::Text, FieldType::Money, FieldType::Money});
    for (const QStringList& f : filas) {
        QVector<QVariant> valores{f.value(0)};
        for (int c = 1; c <= 2; ++c) {
            const std::optional<Currency> v = Regional::parseCurrency(f.value(c).trimmed());
            valores.append(v ? QVariant::fromValue(*v) : QVariant());
        }
        informe.Datos.AddRow(valores);
    }
    informe.Diseno.Control(QStringLiteral("TxtSaldo1")).DataFormat = formatoMoneda;
    informe.Diseno.Control(QStringLiteral("TxtSaldo2")).DataFormat = formatoMoneda;
    informe.Diseno.Sections(1).Controls(QStringLiteral("lblusuario")).Caption = QStringLiteral("Usuario: ") + usuario;
    informe.Diseno.Sections(1).Controls(QStringLiteral("lbltitulo")).Caption = QStringLiteral("Listado de Presupuesto");
    return informe;
}
