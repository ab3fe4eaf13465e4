/*
 * Builds the grouped movements report and, once its data are known, fits its figures. The
 * constructor lays out four sections: the top borrowed from the movement report, the page
 * headings, one line per group and the totals footer. AjustarCifras then runs over the two figure
 * columns from right to left, the alternative currency before the main one. Only when a shown
 * figure or total overflows its designed box are the columns rebuilt, taking room from the group's
 * name. "TOTAL:" is placed last, so it follows wherever the main total ends.
 */
#include "rptApuntesG.h"

#include "CifrasInforme.h"
#include "rptApuntes.h"

#include <algorithm>

// Widths and positions are in twips on a 10410-wide page.
rptApuntesG::rptApuntesG() {
    Caption = QStringLiteral("Informe");
    ReportWidth = 10410;
    const ReportFont total = Sized(9, true);

    // The report header comes from a freshly built rptApuntes, so both reports print the same
    // title, date and time, and user labels.
    Items.push_back(rptApuntes().Sections(QStringLiteral("ReportHeader")));

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("Encabezado"), 375);
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta3"), 960, 60, 1605, 240, QStringLiteral("Grupo:")), Heading()));
    // Each heading is taken by value, so its font and CanGrow are set on the copy before it is
    // added.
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

void rptApuntesG::AjustarCifras(ReportDesign& r, const ReportData& datos) {
    using CifrasInforme::Separacion;
    struct Columna {
        const char *cifra, *titulo, *total;
        int ancho = 0;
    };
    // Right to left: the alternative currency (when shown), then the main one.
    Columna columnas[] = {{"TXT3", "ETIQ3", "TotImpAltTMP"}, {"TXT1", "ETIQ1", "TotImporteTMP"}};
    bool cabe = true;
    // A hidden column still gets its width worked out here, but it neither decides overflow nor,
    // below, takes any room.
    for (Columna& c : columnas) {
        const ReportControl& cifra = r.Control(QLatin1String(c.cifra));
        const ReportControl& total = r.Control(QLatin1String(c.total));
        const int cifras = CifrasInforme::AnchoNecesario(cifra, datos), suma = CifrasInforme::AnchoMayor(total, datos);
        c.ancho = std::max(cifras, suma);
        if (cifra.Visible && (cifras > cifra.Width || suma > total.Width)) cabe = false;
    }
    if (!cabe) {
        // Each column as wide as its widest figure, its total's included, from the designed right
        // edge leftwards with the designed gap; the group's name gives up the room.
        constexpr int hueco = 7995 - (6030 + 1710);
        int derecha = 7995 + 1500;
        for (const Columna& c : columnas) {
            ReportControl& cifra = r.Control(QLatin1String(c.cifra));
            if (!cifra.Visible) continue;
            // A column never shrinks below its designed width.
            const int ancho = std::max(c.ancho, cifra.Width);
            // With hueco = 7995 - 7740 = 255, an alternative column needing 1800 runs from 7695 to
            // 9495. The main column then ends at 7440, and one needing 1710 starts at 5730.
            const int izquierda = std::max(0, derecha - ancho);
            for (const char* nombre : {c.cifra, c.titulo, c.total}) {
                ReportControl& x = r.Control(QLatin1String(nombre));
                x.Left = izquierda;
                x.Width = ancho;
            }
            derecha = izquierda - hueco;
        }
        ReportControl& grupo = r.Control(QStringLiteral("txtNumeroCUE"));
        // The group name shrinks to end a Separacion before the main figure. It never widens past
        // its designed width or goes below zero.
        grupo.Width = std::clamp(r.Control(QStringLiteral("TXT1")).Left - Separacion - grupo.Left, 0, grupo.Width);
    }
    // "TOTAL:" ends before the main total's text.
    const ReportControl& total = r.Control(QStringLiteral("TotImporteTMP"));
    // This is where the widest main total's text begins within its right-aligned box.
    const int inicio = total.Left + total.Width - CifrasInforme::AnchoMayor(total, datos);
    ReportControl& rotulo = r.Control(QStringLiteral("Etiqueta6"));
    // The label only ever moves left, and never past the page's edge.
    rotulo.Left = std::max(0, std::min(rotulo.Left, inicio - Separacion - rotulo.Width));
}
