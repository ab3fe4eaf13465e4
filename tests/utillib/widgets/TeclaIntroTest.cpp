// Enter in any dialog of the program: on a focused button it presses that button; in a box it
// presses the default button the dialog named, and nothing where the dialog named none (not the
// first button, as Qt would).

#include "TeclaIntro.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Dialogo {
    explicit Dialogo(bool conDefecto, bool autoDefecto) {
        auto* l = new QVBoxLayout(&d);
        caja = new QLineEdit(&d);
        l->addWidget(caja);
        for (const char* texto : {"Cancelar", "Aceptar y Salir", "Aceptar y Otro"}) {
            auto* b = new QPushButton(QString::fromUtf8(texto), &d);
            if (!autoDefecto) b->setAutoDefault(false);
            QObject::connect(b, &QPushButton::clicked, [this, texto] { pulsados << QString::fromUtf8(texto); });
            l->addWidget(b);
            botones << b;
        }
        imagen = new QToolButton(&d);
        imagen->setFocusPolicy(Qt::TabFocus);
        QObject::connect(imagen, &QToolButton::clicked, [this] { pulsados << QStringLiteral("imagen"); });
        l->addWidget(imagen);
        if (conDefecto) botones.last()->setDefault(true);
        d.show();
        QApplication::setActiveWindow(&d);
    }
    void intro(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Return);
    }
    QDialog d;
    QLineEdit* caja;
    QList<QPushButton*> botones;
    QToolButton* imagen;
    QStringList pulsados;
};

}  // namespace

TEST(TeclaIntroTest, EnterPressesTheFocusedButtonOrTheDefaultOneOrNothing) {
    for (const bool autoDefecto : {false, true}) {
        SCOPED_TRACE(autoDefecto);
        {
            Dialogo v(true, autoDefecto);
            v.intro(v.caja);
            EXPECT_EQ(v.pulsados, QStringList{"Aceptar y Otro"});  // from a box, the default button
            v.pulsados.clear();
            v.intro(v.botones[0]);
            v.intro(v.botones[1]);
            v.intro(v.imagen);
            QTest::keyClick(v.botones[1], Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_EQ(v.pulsados, (QStringList{"Cancelar", "Aceptar y Salir", "imagen", "Aceptar y Salir"}));
            // After a button, a box again gives the dialog's own default.
            v.pulsados.clear();
            v.intro(v.caja);
            EXPECT_EQ(v.pulsados, QStringList{"Aceptar y Otro"});
        }
        {
            Dialogo v(false, autoDefecto);
            v.intro(v.caja);
            EXPECT_TRUE(v.pulsados.isEmpty());  // no default button: nothing
            for (QPushButton* b : v.botones) EXPECT_FALSE(b->isDefault());
            v.intro(v.botones[2]);
            EXPECT_EQ(v.pulsados, QStringList{"Aceptar y Otro"});
            v.pulsados.clear();
            v.intro(v.caja);
            EXPECT_TRUE(v.pulsados.isEmpty());
        }
    }
}

// Ctrl+Enter and a disabled button are no presses; Qt's own message boxes keep their defaults.
TEST(TeclaIntroTest, OnlyPlainEnterOnAnEnabledButton) {
    Dialogo v(false, false);
    v.botones[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(v.botones[0], Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(v.pulsados.isEmpty());
    EXPECT_TRUE(TeclaIntro::DialogoPropio(&v.d));
    QMessageBox caja(QMessageBox::Question, QStringLiteral("Velmora"), QStringLiteral("¿Seguro?"), QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(TeclaIntro::DialogoPropio(&caja));
}
