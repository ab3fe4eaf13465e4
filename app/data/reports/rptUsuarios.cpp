/*
 * Builds the users list design: the shared top from rptConceptos::Cabecera, one heading in the
 * page header and a single box bound to NombreUSU on each detail line. Both footers are added with
 * zero height.
 */
#include "rptUsuarios.h"

#include "rptConceptos.h"

rptUsuarios::rptUsuarios() {
    Caption = QStringLiteral("Informe");
    ReportWidth = 10455;
    rptConceptos::Cabecera(*this);

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("Encabezado"), 360);
    pagina.Add(
        WithFont(Label(QStringLiteral("Etiqueta1"), 30, 60, 4500, 240, QStringLiteral("Nombres de Usuarios del Sistema:")), Heading()));

    ReportSection& detalle = AddSection(SectionKind::Detail, QStringLiteral("Detalle"), 315);
    detalle.Add(TextBox(QStringLiteral("txtNombreUSU"), 45, 30, 4500, 240, QStringLiteral("NombreUSU")));

    AddSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    AddSection(SectionKind::ReportFooter, QStringLiteral("Pie"), 0);
}
