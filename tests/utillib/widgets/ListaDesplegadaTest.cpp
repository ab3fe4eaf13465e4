// The list a drop-down opens shows every entry whole: a list narrower than its longest entry
// widens to it as it opens, editable or not, long or short, and stays on the screen.

#include "ListaDesplegada.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QWidget>

namespace {

// The frame the open list lies in, while it is open.
QWidget* marco(const QComboBox& lista) { return lista.view()->window(); }

}  // namespace

TEST(ListaDesplegadaTest, TheOpenListIsAsWideAsItsWidestEntry) {
    const QString larga = QStringLiteral("CUENTA AHORRO (VIVIENDA HABITUAL DE LA FAMILIA)");
    const struct {
        const char* caso;
        bool editable;
        int entradas;
        bool alBorde;  // the box stands at the screen's right edge
    } casos[] = {
        {"a list", false, 3, false},
        {"an editable list", true, 3, false},
        {"a list longer than it shows", false, 40, false},
        {"at the screen's edge", false, 3, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QWidget ventana;
        QComboBox lista(&ventana);
        lista.setEditable(c.editable);
        lista.addItem(QStringLiteral("CAJA"));
        lista.addItem(larga);
        for (int i = 2; i < c.entradas; ++i) lista.addItem(QStringLiteral("OTRA %1").arg(i));
        lista.setGeometry(10, 10, 90, lista.sizeHint().height());
        ventana.resize(120, 60);
        const QRect pantalla = ventana.screen()->availableGeometry();
        ventana.move(c.alBorde ? pantalla.right() - 130 : pantalla.left() + 20, pantalla.top() + 20);
        ventana.show();
        lista.showPopup();
        ASSERT_TRUE(marco(lista)->isVisible());
        const QFontMetrics fm(lista.view()->font());
        EXPECT_GE(lista.view()->viewport()->width(), fm.horizontalAdvance(larga));
        EXPECT_GE(marco(lista)->width(), ListaDesplegada::AnchoNecesario(&lista));
        EXPECT_LE(marco(lista)->geometry().right(), pantalla.right());
        EXPECT_GE(marco(lista)->geometry().left(), pantalla.left());
        lista.hidePopup();
    }
}

// A list whose entries fit keeps the width of its box.
TEST(ListaDesplegadaTest, AListWhoseEntriesFitKeepsItsWidth) {
    QWidget ventana;
    QComboBox lista(&ventana);
    lista.addItems({QStringLiteral("LUZ"), QStringLiteral("AGUA")});
    lista.setGeometry(10, 10, 300, lista.sizeHint().height());
    ventana.resize(330, 60);
    ventana.show();
    lista.showPopup();
    ASSERT_TRUE(marco(lista)->isVisible());
    EXPECT_LE(marco(lista)->width(), 310);
    lista.hidePopup();
}
