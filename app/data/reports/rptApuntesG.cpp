#include "rptApuntesG.h"

#include "rptApuntes.h"

rptApuntesG::rptApuntesG() {
    Caption = QStringLiteral("Informe");
    ReportWidth = 10410;
    const ReportFont total = Sized(9, true);

    Items.push_back(rptApuntes().Sections(QStringLiteral("ReportHeader")));

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("Encabezado"), 375);
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta3"), 960, 60, 1605, 240, QStringLiteral("Grupo:")), Heading()));
    for (ReportControl heading : {Label(QStringLiteral("ETIQ1"), 6030, 60, 1710, 240, QString(), TextAlign::Right),
                                  Label(QStringLiteral("ETIQ3"), 7995, 60, 1500, 240, QString(), TextAlign::Right)}) {
        heading.Font = Heading();
        heading.CanGrow = true;  // a caption too wide for its column takes a second line
        pagina.Add(heading);
    }

    ReportSection& detalle = AddSection(SectionKind::Detail, QStringLiteral("Detalle"), 300);
    detalle.Add(TextBox(QStringLiteral("txtNumeroCUE"), 945, 30, 4245, 240, QStringLiteral("GrupoTMP")));
    detalle.Add(TextBox(QStringLiteral("TXT1"), 6030, 30, 1710, 240, QStringLiteral("ImporteTMP"), TextAlign::Right)).CanGrow = true;
    detalle.Add(TextBox(QStringLiteral("TXT3"), 7995, 30, 1500, 240, QStringLiteral("ImpAltTMP"), TextAlign::Right)).CanGrow = true;

    AddSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);

    ReportSection& pie = AddSection(SectionKind::ReportFooter, QStringLiteral("Pie"), 615);
    pie.Add(WithFont(Label(QStringLiteral("Etiqueta6"), 3630, 120, 2205, 240, QStringLiteral("TOTAL:"), TextAlign::Right), total));
    pie.Add(WithFont(Label(QStringLiteral("TotImporteTMP"), 5910, 120, 1830, 195, QString(), TextAlign::Right), total));
    pie.Add(WithFont(Label(QStringLiteral("TotImpAltTMP"), 7905, 120, 1590, 195, QString(), TextAlign::Right), total));
}
