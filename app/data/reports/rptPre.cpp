/*
 * Builds the budget deviation design and fills it from the grid's rows. The constructor lays out a
 * report header with the user and title labels, a page header of three headings and one detail
 * line of concept, actual and budget. Listado builds a fresh design, loads one data row per grid
 * row, and sets the money format, the user and the title. Only if a figure overflows its box does
 * it move the two amount columns and their headings leftwards and narrow the concept column to
 * make room.
 */
#include "rptPre.h"

#include "CifrasInforme.h"
#include "Regional.h"

#include <algorithm>
#include <iterator>

rptPre::rptPre() {
    Caption = QStringLiteral("Listado de Presupuestos");
    ReportWidth = 10455;

    ReportSection& cabecera = AddSection(SectionKind::ReportHeader, QStringLiteral("Sección4"), 1755);
    cabecera.Add(WithFont(Label(QStringLiteral("lblTitulo"), 300, 1050, 7365, 345, QStringLiteral("INFORME")), Sized(14.25, false, true)));
    cabecera.Add(Label(QStringLiteral("Etiqueta7"), 5160, 300, 4035, 240, QStringLiteral("%D /  %t"), TextAlign::Right));
    // Its caption is a placeholder; Listado replaces it with the user's name.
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

Informe rptPre::Listado(const QVector<Fila>& filas, const QString& usuario, const QString& formatoMoneda) {
    Informe informe;
    informe.Diseno = rptPre();
    // The amounts print in the main currency format (an empty cell stays empty); a sum beyond the
    // money type comes as the words that say so.
    informe.Datos = ReportData({QStringLiteral("Concepto"), QStringLiteral("Real"), QStringLiteral("Presup.")},
                               {FieldType::Text, FieldType::Money, FieldType::Money});
    auto valor = [&](const std::optional<SumaInforme>& suma) -> QVariant {
        if (!suma) return {};
        if (const std::optional<Currency> c = suma->Valor()) return QVariant::fromValue(*c);
        return suma->Texto(formatoMoneda);
    };
    for (const Fila& f : filas) informe.Datos.AddRow({f.concepto, valor(f.real), valor(f.presupuesto)});
    ReportDesign& r = informe.Diseno;
    r.Control(QStringLiteral("TxtSaldo1")).DataFormat = formatoMoneda;
    r.Control(QStringLiteral("TxtSaldo2")).DataFormat = formatoMoneda;
    r.Sections(1).Controls(QStringLiteral("lblusuario")).Caption = QStringLiteral("Usuario: ") + usuario;
    r.Sections(1).Controls(QStringLiteral("lbltitulo")).Caption = QStringLiteral("Listado de Presupuesto");

    // The figures end where the design ends them, each as wide as it needs, its heading with it.
    const struct {
        const char* texto;
        const char* titulo;
    } cifras[] = {{"TxtSaldo1", "saldo1"}, {"TxtSaldo2", "saldo2"}};
    // One figure too wide for its box is enough to rearrange both columns. When all of them fit,
    // the designed layout is kept as it is.
    bool cabe = true;
    for (const auto& c : cifras)
        if (const ReportControl& t = r.Control(QLatin1String(c.texto)); CifrasInforme::AnchoNecesario(t, informe.Datos) > t.Width)
            cabe = false;
    if (cabe) return informe;
    const ReportControl& ultimo = r.Control(QStringLiteral("TxtSaldo2"));
    // The right edge of the last figure is 7937 + 1710 = 9647, plus one separation. Walking right
    // to left, a TxtSaldo2 needing 2000 gets Left 7647 and still ends at 9647.
    int izquierda = ultimo.Left + ultimo.Width + CifrasInforme::Separacion;
    for (auto it = std::rbegin(cifras); it != std::rend(cifras); ++it) {
        ReportControl& t = r.Control(QLatin1String(it->texto));
        // Never narrower than designed, so a figure that already fits keeps its width and only
        // shifts left.
        const int ancho = std::max(CifrasInforme::AnchoNecesario(t, informe.Datos), t.Width);
        izquierda -= CifrasInforme::Separacion + ancho;
        for (ReportControl* c : {&t, &r.Control(QLatin1String(it->titulo))}) {
            c->Left = izquierda;
            c->Width = ancho;
        }
    }
    for (const char* nombre : {"txtTipo", "Etiqueta4"}) {
        ReportControl& c = r.Control(QLatin1String(nombre));
        // The concept box and its heading end one separation before the first figure and keep
        // their width if it is shorter. They fall to zero rather than to a negative width when the
        // figures take all the room.
        c.Width = std::max(0, std::min(c.Width, izquierda - CifrasInforme::Separacion - c.Left));
    }
    return informe;
}
