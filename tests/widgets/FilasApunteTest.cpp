// The field rows of the entry dialogs as the builder lays them out for each dialog's form: the rows
// top to bottom with their labels and buttons, a row left free for the dialog's own fields, the
// tab order that follows the rows, and what each form says about the lists and the type box.

#include "widgets/DatePicker.h"
#include "widgets/FilasApunte.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>

namespace {
using Fila = FilasApunte::Fila;

// What stands in a cell of the grid: a label's text, a control's name, "-" for nothing and ">"
// for the field of the cell on its left reaching over it.
QString nombreEn(QGridLayout* rejilla, int fila, int columna) {
    QLayoutItem* item = rejilla->itemAtPosition(fila, columna);
    if (!item) return QStringLiteral("-");
    if (columna > 0 && rejilla->itemAtPosition(fila, columna - 1) == item) return QStringLiteral(">");
    if (auto* l = qobject_cast<QLabel*>(item->widget())) return l->text();
    return item->widget() ? item->widget()->objectName() : QStringLiteral("-");
}

FilasApunte::Forma periodica() {
    FilasApunte::Forma f;
    f.marco = QString::fromUtf8("Datos del Apunte Periódico:");
    f.etiquetaFecha = QStringLiteral("1er Pago:");
    f.filas = {Fila::Concepto, Fila::Descripcion, Fila::Fecha, Fila::Propia, Fila::Importe, Fila::Cuenta, Fila::Notas};
    return f;
}

FilasApunte::Forma importacion() {
    FilasApunte::Forma f;
    f.marco = QStringLiteral("Datos del Apunte:");
    f.etiquetas = {Fila::Concepto, Fila::Descripcion, Fila::Fecha, Fila::Importe, Fila::Notas, Fila::Cuenta};
    f.botonHoy = false;
    f.listas = FilasApunte::Listas::Fijas;
    f.tipo = FilasApunte::Tipo::SoloLectura;
    return f;
}
}  // namespace

TEST(FilasApunteTest, RowsLabelsAndTabOrderFollowEachForm) {
    struct Case {
        const char* name;
        FilasApunte::Forma forma;
        QStringList filas;      // per grid row: label | field | button | beside the button
        QStringList etiquetas;  // the labels by index
        QStringList tab;
    } cases[] = {
        {"entry dialog",
         [] {
             FilasApunte::Forma f;
             f.marco = QStringLiteral("Datos del Apunte:");
             return f;
         }(),
         {"Fecha: dtFecha cmdHoy -", "Concepto: cmbConceptos cmdConceptos TxtTipoCon", QString::fromUtf8("Descripción: txtDescripcion > >"),
          "Importe: txtImporte cmdCalculadora -", "Cuenta: CmbCuentas cmdCuentas -", "Notas: txtNotas > >"},
         {"Fecha:", "Concepto:", QString::fromUtf8("Descripción:"), "Importe:", "Cuenta:", "Notas:"},
         {"dtFecha", "cmdHoy", "cmbConceptos", "cmdConceptos", "txtDescripcion", "txtImporte", "cmdCalculadora", "CmbCuentas", "cmdCuentas",
          "txtNotas"}},
        {"statement import",
         importacion(),
         {"Fecha: dtFecha - -", "Concepto: cmbConceptos cmdConceptos TxtTipoCon", QString::fromUtf8("Descripción: txtDescripcion > >"),
          "Importe: txtImporte cmdCalculadora -", "Cuenta: CmbCuentas cmdCuentas -", "Notas: txtNotas > >"},
         {"Concepto:", QString::fromUtf8("Descripción:"), "Fecha:", "Importe:", "Notas:", "Cuenta:"},
         {"dtFecha", "cmbConceptos", "cmdConceptos", "txtDescripcion", "txtImporte", "cmdCalculadora", "CmbCuentas", "cmdCuentas",
          "txtNotas"}},
        {"periodic entry",
         periodica(),
         {"Concepto: cmbConceptos cmdConceptos TxtTipoCon", QString::fromUtf8("Descripción: txtDescripcion > >"),
          "1er Pago: dtFecha cmdHoy -", "- - - -", "Importe: txtImporte cmdCalculadora -", "Cuenta: CmbCuentas cmdCuentas -",
          "Notas: txtNotas > >"},
         {"1er Pago:", "Concepto:", QString::fromUtf8("Descripción:"), "Importe:", "Cuenta:", "Notas:"},
         {"cmbConceptos", "cmdConceptos", "txtDescripcion", "dtFecha", "cmdHoy", "propio", "txtImporte", "cmdCalculadora", "CmbCuentas",
          "cmdCuentas", "txtNotas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialogo;
        const FilasApunte filas = FilasApunte::Crear(&dialogo, c.forma);
        EXPECT_EQ(filas.marco->title(), c.forma.marco);
        EXPECT_EQ(filas.marco->parent(), &dialogo);

        QStringList vistas;
        for (int r = 0; r < filas.rejilla->rowCount(); ++r) {
            QStringList celdas;
            for (int col = 0; col < 4; ++col) celdas << nombreEn(filas.rejilla, r, col);
            vistas << celdas.join(' ');
        }
        EXPECT_EQ(vistas.join(" / "), c.filas.join(" / "));
        EXPECT_EQ(filas.filaPropia, int(c.filas.indexOf("- - - -")));

        QStringList etiquetas;
        for (int i = 0; i < filas.etiquetas.size(); ++i) {
            EXPECT_EQ(filas.etiquetas[i]->objectName(), QStringLiteral("lblLabels_%1").arg(i));
            etiquetas << filas.etiquetas[i]->text();
        }
        EXPECT_EQ(etiquetas.join(' '), c.etiquetas.join(' '));
        // Each label names its field, for the access keys.
        EXPECT_EQ(filas.Etiqueta(Fila::Cuenta)->buddy(), filas.cuentas);
        EXPECT_EQ(filas.Etiqueta(Fila::Fecha)->buddy(), filas.fecha);

        QLineEdit propio;
        propio.setObjectName("propio");
        QStringList tab;
        for (QWidget* w : filas.OrdenTab({&propio})) tab << w->objectName();
        EXPECT_EQ(tab.join(' '), c.tab.join(' '));
    }
}

// The lists and the type box as each form makes them: the entry dialog's lists are as wide as
// their longest name and its type box is off; the import's lists keep the style's width (the
// concepts' at least 2000 twips) and its type box is read-only and never takes the focus.
TEST(FilasApunteTest, ListsAndTypeBoxAsTheFormSays) {
    {
        QDialog dialogo;
        FilasApunte::Forma forma;
        const FilasApunte filas = FilasApunte::Crear(&dialogo, forma);
        for (QComboBox* lista : {filas.conceptos, filas.cuentas}) {
            EXPECT_EQ(lista->sizeAdjustPolicy(), QComboBox::AdjustToContents);
            EXPECT_FALSE(lista->isEditable());
        }
        EXPECT_FALSE(filas.tipo->isEnabled());
        EXPECT_NE(filas.hoy, nullptr);
    }
    {
        QDialog dialogo;
        const FilasApunte filas = FilasApunte::Crear(&dialogo, importacion());
        for (QComboBox* lista : {filas.conceptos, filas.cuentas}) {
            EXPECT_NE(lista->sizeAdjustPolicy(), QComboBox::AdjustToContents);
            EXPECT_FALSE(lista->isEditable());
        }
        EXPECT_EQ(filas.conceptos->minimumWidth(), 133);
        EXPECT_EQ(filas.cuentas->minimumWidth(), 0);
        EXPECT_TRUE(filas.tipo->isEnabled());
        EXPECT_TRUE(filas.tipo->isReadOnly());
        EXPECT_EQ(filas.tipo->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(filas.hoy, nullptr);
        EXPECT_EQ(dialogo.findChild<QWidget*>("cmdHoy"), nullptr);
    }
}
