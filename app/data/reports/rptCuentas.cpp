/*
 * Builds the accounts list design and, once the data is known, makes its balance columns wide
 * enough for their figures. The constructor lays out the shared top from rptConceptos::Cabecera, a
 * page header of headings and a two-line detail: name, number, type and two balances at top 30,
 * and the notes below at 300. AjustarCifras finds the controls by section and control name, so it
 * must run on a design built here, after the data and the balances' visibility are set.
 */
#include "rptCuentas.h"

#include "CifrasInforme.h"
#include "rptConceptos.h"

#include <algorithm>

rptCuentas::rptCuentas() {
    Caption = QStringLiteral("Informe");
    ReportWidth = 10455;
    rptConceptos::Cabecera(*this);

    ReportSection& pagina = AddSection(SectionKind::PageHeader, QStringLiteral("Encabezado"), 390);
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta1"), 15, 60, 1980, 240, QStringLiteral("Nombre de Cuenta:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta2"), 2355, 60, 1980, 240, QStringLiteral("Número de Cuenta:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Etiqueta3"), 4875, 60, 2085, 240, QStringLiteral("Tipo de Cuenta:")), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Saldo1"), 7005, 75, 1515, 240, QStringLiteral("Saldo1:"), TextAlign::Right), Heading()));
    pagina.Add(WithFont(Label(QStringLiteral("Saldo2"), 8835, 90, 1515, 240, QStringLiteral("Saldo2:"), TextAlign::Right), Heading()));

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

void rptCuentas::AjustarCifras(ReportDesign& r, const ReportData& datos) {
    using CifrasInforme::Separacion;
    ReportSection& pagina = r.Sections(QStringLiteral("Encabezado"));
    ReportSection& detalle = r.Sections(QStringLiteral("Detalle"));
    struct Saldo {
        ReportControl* texto;
        ReportControl* titulo;
        int ancho;
    };
    QVector<Saldo> saldos;
    bool cabe = true;
    // Hidden balances are skipped, so they neither force a rearrangement nor take room at the
    // right edge; saldos keeps the visible ones from left to right.
    for (auto [texto, titulo] : {std::pair{"TxtSaldo1", "Saldo1"}, std::pair{"TxtSaldo2", "Saldo2"}}) {
        ReportControl& t = detalle.Controls(QLatin1String(texto));
        if (!t.Visible) continue;
        const int ancho = CifrasInforme::AnchoNecesario(t, datos);
        if (ancho > t.Width) cabe = false;
        saldos.push_back({&t, &pagina.Controls(QLatin1String(titulo)), ancho});
    }
    if (cabe) return;
    // The balances end at the right edge, each as wide as it needs; the account type gives up
    // room down to its widest text, and below that the balances take a line of their own under
    // the account's first line, their headings likewise.
    int izquierda = 8700 + 1650 + Separacion;
    for (auto it = saldos.rbegin(); it != saldos.rend(); ++it) {
        izquierda -= Separacion + it->ancho;
        for (ReportControl* c : {it->texto, it->titulo}) {
            c->Left = izquierda;
            c->Width = it->ancho;
        }
    }
    ReportControl& tipo = detalle.Controls(QStringLiteral("TxtTipo"));
    ReportControl& tituloTipo = pagina.Controls(QStringLiteral("Etiqueta3"));
    // The type column needs the widest of its own texts and of its heading. If that fits before
    // the balances, both are narrowed to end a separation short of them, and never widened.
    const int tipoNecesario = std::max(CifrasInforme::AnchoMayor(tipo, datos), CifrasInforme::AnchoMayor(tituloTipo, datos));
    if (izquierda - Separacion - tipo.Left >= tipoNecesario) {
        tipo.Width = std::min(tipo.Width, izquierda - Separacion - tipo.Left);
        tituloTipo.Width = std::min(tituloTipo.Width, izquierda - Separacion - tituloTipo.Left);
        return;
    }
    constexpr int linea = 270, lineaTitulo = 240;
    // Only the notes line lies below top 30, so it moves down a line. The balances sit at 30 and
    // are moved by the next loop, which leaves name, number and type alone on the first line.
    for (ReportControl& c : detalle.Items)
        if (c.Top > 30) c.Top += linea;
    for (const Saldo& s : saldos) {
        s.texto->Top += linea;
        s.titulo->Top += lineaTitulo;
    }
    detalle.Height += linea;
    pagina.Height += lineaTitulo;
}
