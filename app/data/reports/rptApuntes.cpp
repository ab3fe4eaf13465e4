#include "rptApuntes.h"

#include "CifrasInforme.h"
#include "TextMetrics.h"

#include <algorithm>

rptApuntes::rptApuntes() {
    Caption = QStringLiteral("Informe");
    ReportWidth = 10410;
    const ReportFont total = Sized(9, true);

    ReportSection& cabecera = AddSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1725);
    cabecera.Add(WithFont(Label(QStringLiteral("lblTitulo"), 825, 990, 8640, 345, QStringLiteral("INFORME")), Sized(14.25, false, true)));
    cabecera.Add(Label(QStringLiteral("Etiqueta7"), 6075, 195, 4035, 240, QStringLiteral("%D /  %t"), TextAlign::Right));
    cabecera.Add(Label(QStringLiteral("LBLUSUARIO"), 390, 210, 3180, 210, QString()));

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("Encabezado"), 390);
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta2"), 15, 60, 885, 240, QStringLiteral("Fecha:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta3"), 990, 60, 1605, 240, QStringLiteral("Concepto:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta1"), 2760, 60, 1605, 240, QStringLiteral("Descripción:")), Heading()));
    // The amount headings are the grid's captions; one too wide for its column breaks onto a
    // second line instead of running into its neighbour.
    int left = 6120;
    for (const char* name : {"ETIQ1", "ETIQ2", "ETIQ3", "ETIQ4"}) {
        pagina.Add(WithFont(Label(QLatin1String(name), left, 60, 1050, 240, QString(), TextAlign::Right), Heading())).CanGrow = true;
        left += 1050;
    }

    ReportSection& detalle = AddSection(SectionKind::Detail, QStringLiteral("Detalle"), 855);
    detalle.Add(TextBox(QStringLiteral("Texto1"), 30, 30, 900, 240, QStringLiteral("FechaTMP")));
    detalle.Add(TextBox(QStringLiteral("txtNumeroCUE"), 975, 30, 1755, 240, QStringLiteral("ConceptoTMP")));
    detalle.Add(TextBox(QStringLiteral("Texto2"), 2775, 30, 3345, 240, QStringLiteral("DescripcionTMP"))).CanGrow = true;
    left = 6120;
    const char* campos[] = {"ImporteTMP", "SaldoTMP", "ImpAltTMP", "SdoAltTMP"};
    const char* nombres[] = {"TXT1", "TXT2", "TXT3", "TXT4"};
    for (int i = 0; i < 4; ++i) {
        detalle.Add(TextBox(QLatin1String(nombres[i]), left, 30, 1050, 240, QLatin1String(campos[i]), TextAlign::Right));
        left += 1050;
    }
    detalle.Add(WithFont(Label(QStringLiteral("Etiqueta4"), 675, 315, 780, 240, QStringLiteral("Cuenta:")), Heading()));
    detalle.Add(TextBox(QStringLiteral("txtTipoCUE"), 1440, 315, 5985, 240, QStringLiteral("CuentaTMP")));
    detalle.Add(WithFont(Label(QStringLiteral("Etiqueta5"), 675, 585, 825, 240, QStringLiteral("Notas:")), Heading()));
    detalle.Add(TextBox(QStringLiteral("txtNotasCUE"), 1440, 570, 7650, 240, QStringLiteral("NotasTMP"))).CanGrow = true;

    AddSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);

    ReportSection& pie = AddSection(SectionKind::ReportFooter, QStringLiteral("Pie"), 615);
    // The totals end under their columns and have room for the largest amounts to their left:
    // "TOTAL:" stands clear of the main one, and the alternative one takes the line below.
    pie.Add(WithFont(Label(QStringLiteral("Etiqueta6"), 2355, 120, 2205, 240, QStringLiteral("TOTAL:"), TextAlign::Right), total));
    pie.Add(WithFont(Label(QStringLiteral("TotImporteTMP"), 4620, 120, 2700, 195, QString(), TextAlign::Right), total));
    pie.Add(WithFont(Label(QStringLiteral("TotImpAltTMP"), 6690, 360, 2700, 195, QString(), TextAlign::Right), total));
}

void rptApuntes::AjustarCifras(ReportDesign& r, const ReportData& datos) {
    using CifrasInforme::Separacion;
    const char* const textos[] = {"TXT1", "TXT2", "TXT3", "TXT4"};
    const char* const titulos[] = {"ETIQ1", "ETIQ2", "ETIQ3", "ETIQ4"};
    int ancho[4] = {};
    bool cabe = true;
    // Each figure of a long list is formatted to be measured: a hidden column is measured only
    // when the columns shown do not fit, the one case that reads its width.
    for (int i = 0; i < 4; ++i) {
        const ReportControl& t = r.Control(QLatin1String(textos[i]));
        if (!t.Visible) continue;
        ancho[i] = CifrasInforme::AnchoNecesario(t, datos);
        if (ancho[i] > t.Width) cabe = false;
    }
    if (!cabe)
        for (int i = 0; i < 4; ++i)
            if (const ReportControl& t = r.Control(QLatin1String(textos[i])); !t.Visible)
                ancho[i] = CifrasInforme::AnchoNecesario(t, datos);
    // Figures, from the right edge of the designed columns leftwards, each as wide as it needs;
    // returns where the leftmost one starts.
    const int derecha = 9270 + 1050;
    auto colocar = [&](std::initializer_list<int> columnas) {
        int izquierda = derecha + Separacion;
        for (auto it = std::rbegin(columnas); it != std::rend(columnas); ++it) {
            ReportControl& t = r.Control(QLatin1String(textos[*it]));
            if (!t.Visible) continue;
            izquierda -= Separacion + ancho[*it];
            for (ReportControl* c : {&t, &r.Control(QLatin1String(titulos[*it]))}) {
                c->Left = izquierda;
                c->Width = ancho[*it];
            }
        }
        return izquierda;
    };
    ReportControl& descripcion = r.Control(QStringLiteral("Texto2"));
    if (!cabe) {
        // The description gives up room, down to a readable column; below that the alternative
        // currency takes a line of its own under the main one, with its headings likewise.
        constexpr int descripcionMinima = 1800;
        int ocupado = -Separacion;
        for (int i = 0; i < 4; ++i)
            if (r.Control(QLatin1String(textos[i])).Visible) ocupado += ancho[i] + Separacion;
        int izquierda = 0;
        if (derecha - ocupado - Separacion >= descripcion.Left + descripcionMinima) {
            izquierda = colocar({0, 1, 2, 3});
        } else {
            // Each alternative figure stands under its main one, the two as wide as the wider.
            for (int i : {0, 1}) ancho[i] = ancho[i + 2] = std::max(ancho[i], ancho[i + 2]);
            izquierda = colocar({0, 1});
            colocar({2, 3});
            constexpr int linea = 285, lineaTitulo = 240;
            ReportSection& detalle = r.Sections(QStringLiteral("Detalle"));
            for (ReportControl& c : detalle.Items)
                if (c.Top > 30) c.Top += linea;
            for (const char* nombre : {"TXT3", "TXT4"}) detalle.Controls(QLatin1String(nombre)).Top += linea;
            detalle.Height += linea;
            ReportSection& pagina = r.Sections(QStringLiteral("Encabezado"));
            for (const char* nombre : {"ETIQ3", "ETIQ4"}) pagina.Controls(QLatin1String(nombre)).Top += lineaTitulo;
            pagina.Height += lineaTitulo;
        }
        descripcion.Width = std::max(0, izquierda - Separacion - descripcion.Left);
        // The totals end under their columns.
        ReportControl& total = r.Control(QStringLiteral("TotImporteTMP"));
        total.Left = r.Control(QStringLiteral("TXT1")).Left + r.Control(QStringLiteral("TXT1")).Width - total.Width;
        const ReportControl& alternativa = r.Control(QStringLiteral("TXT3"));
        if (alternativa.Visible) {
            ReportControl& totalAlt = r.Control(QStringLiteral("TotImpAltTMP"));
            totalAlt.Left = alternativa.Left + alternativa.Width - totalAlt.Width;
        }
    }
    // A total wider than its box widens to the left, "TOTAL:" moving before it; the alternative
    // one has its line to itself.
    for (const char* nombre : {"TotImporteTMP", "TotImpAltTMP"}) {
        ReportControl& total = r.Control(QLatin1String(nombre));
        const int necesario = CifrasInforme::AnchoNecesario(total, datos);
        total.Left = std::max(0, total.Left + total.Width - necesario);
        total.Width = necesario;
    }
    const ReportControl& total = r.Control(QStringLiteral("TotImporteTMP"));
    ReportControl& rotulo = r.Control(QStringLiteral("Etiqueta6"));
    rotulo.Left = std::min(rotulo.Left, std::max(0, total.Left - Separacion - rotulo.Width));

    // Each amount heading keeps a gap from the one before it on its line: the designed columns
    // touch, and two captions as wide as their columns ("Saldo (€)", "Importe (Pts)") would read
    // as one. A caption wider than the room left to it breaks onto a second line, its right edge
    // kept over its figures.
    const ReportControl* anterior = nullptr;
    for (const char* nombre : titulos) {
        ReportControl& t = r.Control(QLatin1String(nombre));
        if (!t.Visible) continue;
        if (anterior && anterior->Top == t.Top) {
            const int desde = anterior->Left + anterior->Width + Separacion, derecha = t.Left + t.Width;
            if (t.Left < desde && TextMetrics::Width(t.Caption, t.Font) > derecha - desde) {
                t.Left = desde;
                t.Width = std::max(0, derecha - desde);
            }
        }
        anterior = &t;
    }
}
