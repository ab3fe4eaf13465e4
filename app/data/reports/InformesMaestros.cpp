/*
 * Builds the printed lists of concepts, accounts and users by pairing a fixed design with its rows
 * and then filling in that design's labels and bindings. Conceptos reads every concept straight
 * from the database, all as text. Cuentas turns the grid's headings into field names, copies each
 * row's texts under them and binds the detail text boxes to those names. Usuarios makes a single
 * field of names. All three set the header's user and title through cabecera, and a control
 * missing from a design raises an error rather than being skipped.
 */
#include "InformesMaestros.h"

#include "data/db/DbConnection.h"
#include "rptConceptos.h"
#include "rptCuentas.h"
#include "rptUsuarios.h"

#include <algorithm>

namespace InformesMaestros {

namespace {

// Sections(1) is the first section by position, counted from one; the two labels are found by name
// without regard to case.
void cabecera(ReportDesign& r, const QString& titulo, const QString& usuario) {
    ReportSection& s = r.Sections(1);
    s.Controls(QStringLiteral("Lblusuario")).Caption = QStringLiteral("Usuario: ") + usuario;
    s.Controls(QStringLiteral("lbltitulo")).Caption = titulo;
}

}  // namespace

Informe Conceptos(DbConnection& db, const QString& usuario) {
    Informe informe;
    informe.Diseno = rptConceptos();
    // No field kinds are passed, so every column, the type and code included, is kept and printed
    // as text; rows come sorted by type and then by code.
    informe.Datos = ReportData::FromRecordset(
        db.Query(QStringLiteral("SELECT TipoCON, CodigoCON, DescripcionCON, NotasCON FROM CONCEPTOS ORDER BY TipoCON ASC, CodigoCON")), {});
    cabecera(informe.Diseno, QStringLiteral("Listado de Conceptos"), usuario);
    return informe;
}

Informe Cuentas(const QStringList& cabeceras, const QVector<QStringList>& filas, bool monedaAlternativa,
                const QString& formatoDatosPrincipal, const QString& formatoDatosAlternativo, const QString& usuario) {
    // Columns 1 to 6 of the grid; the last one only with the alternative currency on.
    const int columnas = std::min<int>(int(cabeceras.size()), monedaAlternativa ? 6 : 5);
    QStringList campos;
    for (int k = 0; k < columnas; ++k) {
        QString nombre = cabeceras[k];
        // A heading that repeats one before it gets a number, so each column keeps its own field.
        for (int n = 2; campos.contains(nombre, Qt::CaseInsensitive); ++n) nombre = cabeceras[k] + QLatin1Char(' ') + QString::number(n);
        campos << nombre;
    }
    Informe informe;
    informe.Diseno = rptCuentas();
    informe.Datos = ReportData(campos);
    for (const QStringList& fila : filas) {
        QVector<QVariant> valores;
        // A row shorter than the headings gets empty strings for its missing cells; cells past
        // `columnas` are dropped.
        for (int k = 0; k < columnas; ++k) valores << fila.value(k);
        informe.Datos.AddRow(valores);
    }

    ReportDesign& r = informe.Diseno;
    cabecera(r, QStringLiteral("Listado de Cuentas"), usuario);
    // Both return an empty string past the end, so with fewer headings a control is bound to an
    // empty field name.
    auto campo = [&](int k) { return campos.value(k); };
    auto encabezado = [&](int k) { return cabeceras.value(k); };
    r.Sections(QStringLiteral("Encabezado")).Controls(QStringLiteral("Saldo1")).Caption = encabezado(4);
    ReportSection& detalle = r.Sections(QStringLiteral("Detalle"));
    detalle.Controls(QStringLiteral("TxtNombre")).DataField = campo(1);
    detalle.Controls(QStringLiteral("TxtTipo")).DataField = campo(0);
    detalle.Controls(QStringLiteral("TxtNumero")).DataField = campo(2);
    detalle.Controls(QStringLiteral("TxtNotas")).DataField = campo(3);
    detalle.Controls(QStringLiteral("TxtSaldo1")).DataField = campo(4);
    detalle.Controls(QStringLiteral("TxtSaldo1")).DataFormat = formatoDatosPrincipal;
    detalle.Controls(QStringLiteral("TxtSaldo2")).DataFormat = formatoDatosAlternativo;
    ReportControl& saldo2 = r.Sections(QStringLiteral("Encabezado")).Controls(QStringLiteral("Saldo2"));
    ReportControl& txtSaldo2 = detalle.Controls(QStringLiteral("TxtSaldo2"));
    // Without the alternative currency, Saldo2 is still bound to the main balance column but
    // hidden, so the binding always names an existing field.
    if (monedaAlternativa) {
        saldo2.Caption = encabezado(5);
        txtSaldo2.DataField = campo(5);
    } else {
        saldo2.Caption = encabezado(4);
        txtSaldo2.DataField = campo(4);
        saldo2.Visible = false;
        txtSaldo2.Visible = false;
    }
    // Runs last because it takes both the finished design and the data, so every binding and
    // format must already be in place.
    rptCuentas::AjustarCifras(r, informe.Datos);
    return informe;
}

Informe Usuarios(const QStringList& nombres, const QString& usuario) {
    Informe informe;
    informe.Diseno = rptUsuarios();
    informe.Datos = ReportData({QStringLiteral("NombreUSU")});
    for (const QString& n : nombres) informe.Datos.AddRow({n});
    cabecera(informe.Diseno, QStringLiteral("Listado de Usuarios"), usuario);
    return informe;
}

}  // namespace InformesMaestros
