/*
 * Builds the frame of entry rows a dialog describes through Forma, and answers later questions
 * about it. Crear makes every control in one fixed order, then lays each listed row into one grid
 * whose row number is the row's position in Forma::filas. It keeps the row list and the label list
 * so that Etiqueta and OrdenTab can later map a row to its label and to its focus stops. A Propia
 * row gets no controls and only records its grid row for the dialog to fill.
 */
#include "FilasApunte.h"

#include "ControlesDialogo.h"
#include "DatePicker.h"

#include <QGridLayout>
#include <QGroupBox>

namespace {
constexpr int kTwips = 15;

// The date's caption comes from the form so each dialog can word it; Propia, having no field of
// its own, gets an empty string.
QString textoEtiqueta(FilasApunte::Fila f, const FilasApunte::Forma& forma) {
    switch (f) {
        case FilasApunte::Fila::Fecha:
            return forma.etiquetaFecha;
        case FilasApunte::Fila::Concepto:
            return QStringLiteral("Concepto:");
        case FilasApunte::Fila::Descripcion:
            return QStringLiteral("Descripción:");
        case FilasApunte::Fila::Importe:
            return QStringLiteral("Importe:");
        case FilasApunte::Fila::Cuenta:
            return QStringLiteral("Cuenta:");
        case FilasApunte::Fila::Notas:
            return QStringLiteral("Notas:");
        case FilasApunte::Fila::Propia:
            break;
    }
    return QString();
}

// With AlContenido the list comes from ControlesDialogo::ListaNombres; otherwise it is a plain
// combo box that cannot be typed into, named and given its tool tip here.
QComboBox* lista(const QString& nombre, const QString& ayuda, FilasApunte::Listas listas, QWidget* padre) {
    if (listas == FilasApunte::Listas::AlContenido) return ControlesDialogo::ListaNombres(nombre, ayuda, padre);
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    c->setEditable(false);
    c->setToolTip(ayuda);
    return c;
}
}  // namespace

QList<FilasApunte::Fila> FilasApunte::OrdenHabitual() {
    return {Fila::Fecha, Fila::Concepto, Fila::Descripcion, Fila::Importe, Fila::Cuenta, Fila::Notas};
}

FilasApunte FilasApunte::Crear(QWidget* dialogo, const Forma& forma) {
    FilasApunte c;
    // Both orders are kept because Etiqueta and OrdenTab look rows up in them after Crear returns.
    c.m_filas = forma.filas;
    c.m_etiquetas = forma.etiquetas;

    c.marco = new QGroupBox(forma.marco, dialogo);
    c.marco->setObjectName(QStringLiteral("FraDatos"));
    for (Fila f : forma.etiquetas) {
        auto* l = new QLabel(textoEtiqueta(f, forma), c.marco);
        // The label's number is its position in Forma::etiquetas, read before it is appended: the
        // first label is "lblLabels_0", the third "lblLabels_2".
        l->setObjectName(QStringLiteral("lblLabels_") + QString::number(c.etiquetas.size()));
        c.etiquetas << l;
    }

    c.fecha = new DatePicker(c.marco);
    c.fecha->setObjectName(QStringLiteral("dtFecha"));
    // Without botonHoy, hoy stays null and the date's row is laid out with no button beside it.
    if (forma.botonHoy)
        c.hoy = ControlesDialogo::Imagen(QStringLiteral("cmdHoy"), QStringLiteral("ejercicio"), QStringLiteral("Ir a hoy"), c.marco);

    c.conceptos = lista(QStringLiteral("cmbConceptos"), QStringLiteral("Seleccione el Concepto Contable al que se refiere la transacción"),
                        forma.listas, c.marco);
    // With fixed lists only the concepts get a minimum width: 2000 / 15 is 133 pixels by integer
    // division.
    if (forma.listas == Listas::Fijas) c.conceptos->setMinimumWidth(2000 / kTwips);
    c.botonConceptos = ControlesDialogo::Imagen(QStringLiteral("cmdConceptos"), QStringLiteral("conceptos"), QString(), c.marco);
    c.tipo = new QLineEdit(c.marco);
    c.tipo->setObjectName(QStringLiteral("TxtTipoCon"));
    if (forma.tipo == Tipo::Apagado) {
        c.tipo->setEnabled(false);
    } else {
        c.tipo->setReadOnly(true);  // the posting signs the amount by it: it comes from the concept
        c.tipo->setFocusPolicy(Qt::NoFocus);
    }
    c.tipo->setToolTip(QStringLiteral("Indica si el concepto elegido es de Ingreso o Gasto"));
    // Wide enough for the word "ESPECIAL" in the box's own font, plus 16 pixels.
    c.tipo->setMinimumWidth(c.tipo->fontMetrics().horizontalAdvance(QStringLiteral("ESPECIAL")) + 16);

    c.descripcion = ControlesDialogo::Descripcion(c.marco);
    c.importe = ControlesDialogo::Importe(c.marco);
    c.calculadora = ControlesDialogo::Imagen(QStringLiteral("cmdCalculadora"), QStringLiteral("calc"), QString(), c.marco);

    c.cuentas = lista(QStringLiteral("CmbCuentas"), QStringLiteral("Seleccione la Cuenta a la que se refiere la transacción"), forma.listas,
                      c.marco);
    c.botonCuentas = ControlesDialogo::Imagen(QStringLiteral("cmdCuentas"), QStringLiteral("cuentas"), QString(), c.marco);

    c.notas = ControlesDialogo::Notas(c.marco);

    c.rejilla = new QGridLayout(c.marco);
    c.rejilla->setHorizontalSpacing(6);
    // The grid row is the row's position in forma.filas, so a form listing Cuenta first puts the
    // account on grid row 0; a control whose row is not listed is built but never placed.
    for (int i = 0; i < forma.filas.size(); ++i) {
        const Fila f = forma.filas[i];
        switch (f) {
            case Fila::Fecha:
                ControlesDialogo::Fila(c.rejilla, i, c.Etiqueta(f), c.fecha, c.hoy);
                break;
            case Fila::Concepto:
                ControlesDialogo::Fila(c.rejilla, i, c.Etiqueta(f), c.conceptos, c.botonConceptos);
                // The type box sits in the fourth column of the concept's row, after the list and
                // its button.
                c.rejilla->addWidget(c.tipo, i, 3);
                break;
            case Fila::Descripcion:
                ControlesDialogo::Fila(c.rejilla, i, c.Etiqueta(f), c.descripcion, nullptr, true);
                break;
            case Fila::Importe:
                ControlesDialogo::Fila(c.rejilla, i, c.Etiqueta(f), c.importe, c.calculadora);
                break;
            case Fila::Cuenta:
                ControlesDialogo::Fila(c.rejilla, i, c.Etiqueta(f), c.cuentas, c.botonCuentas);
                break;
            case Fila::Notas:
                ControlesDialogo::Fila(c.rejilla, i, c.Etiqueta(f), c.notas, nullptr, true);
                break;
            case Fila::Propia:
                // No controls go here; the dialog reads filaPropia to place its own.
                c.filaPropia = i;
                break;
        }
    }
    // Only the fields' column stretches, so labels and buttons keep their natural widths.
    c.rejilla->setColumnStretch(1, 1);
    return c;
}

QLabel* FilasApunte::Etiqueta(Fila f) const {
    // Returns null when the row has no label in Forma::etiquetas; the index found there is the
    // label's index in etiquetas.
    const int i = m_etiquetas.indexOf(f);
    return i < 0 ? nullptr : etiquetas.value(i);
}

QList<QWidget*> FilasApunte::OrdenTab(const QList<QWidget*>& propios) const {
    QList<QWidget*> orden;
    // Follows the stored row order; the type box is never listed, and a missing "Ir a hoy" button
    // is skipped.
    for (Fila f : m_filas) {
        switch (f) {
            case Fila::Fecha:
                orden << fecha;
                if (hoy) orden << hoy;
                break;
            case Fila::Concepto:
                orden << conceptos << botonConceptos;
                break;
            case Fila::Descripcion:
                orden << descripcion;
                break;
            case Fila::Importe:
                orden << importe << calculadora;
                break;
            case Fila::Cuenta:
                orden << cuentas << botonCuentas;
                break;
            case Fila::Notas:
                orden << notas;
                break;
            case Fila::Propia:
                orden << propios;
                break;
        }
    }
    return orden;
}
