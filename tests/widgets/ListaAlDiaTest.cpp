// A list of names whose reading was given up at another program's lock: read again before it is
// reached for or accepted, it keeps a choice whose name is still there and chooses none, never
// another name, when it has gone; while the reading is given up again it neither moves nor opens.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "widgets/ListaAlDia.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>
#include <QTest>

namespace {

struct Lista {
    QDialog dialogo;
    QComboBox* lista = new QComboBox(&dialogo);
    QStringList nombres;  // what the next reading gives
    bool bloqueada = false;
    int cambios = 0;  // the list's changes of choice signalled
    int lecturas = 0;

    Lista(const QStringList& antes, const QString& elegido) {
        lista->addItems(antes);
        lista->setCurrentIndex(lista->findText(elegido));
        ListaAlDia::Vigilar(lista, [this] {
            ++lecturas;
            if (bloqueada) throw VbError(ErrNum::DatabaseLocked, QStringLiteral("bloqueada"));
            return nombres;
        });
        QObject::connect(lista, &QComboBox::currentIndexChanged, lista, [this] { ++cambios; });
    }
    // A reading given up at the lock: the list stays as it was, out of date.
    void abandonar() {
        bloqueada = true;
        EXPECT_THROW(ListaAlDia::Leer(lista), VbError);
        bloqueada = false;
        EXPECT_FALSE(ListaAlDia::AlDia(lista));
    }
    QStringList entradas() const {
        QStringList out;
        for (int i = 0; i < lista->count(); ++i) out << lista->itemText(i);
        return out;
    }
};

}  // namespace

TEST(ListaAlDiaTest, AListReadAgainKeepsAChoiceStillThereAndChoosesNoneForOneGone) {
    TestEnvironment env;
    const struct {
        const char* que;
        QStringList despues;
        const char* eleccion;  // "" none
        int cambios;
    } casos[] = {
        {"the name chosen is still there", {"AGUA", "GAS", "LUZ"}, "LUZ", 0},
        {"another name has gone", {"LUZ"}, "LUZ", 0},
        {"the name chosen has gone", {"AGUA", "GAS"}, "", 1},
        {"it is there in another case: another row's", {"AGUA", "Luz"}, "", 1},
        {"every name has gone", {}, "", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Lista l({"AGUA", "LUZ"}, "LUZ");
        l.nombres = c.despues;
        l.abandonar();
        EXPECT_EQ(l.entradas(), (QStringList{"AGUA", "LUZ"}));
        EXPECT_TRUE(ListaAlDia::Actualizar(l.lista));
        EXPECT_TRUE(ListaAlDia::AlDia(l.lista));
        EXPECT_EQ(l.entradas(), c.despues);
        EXPECT_EQ(l.lista->currentText(), QString::fromLatin1(c.eleccion));
        EXPECT_EQ(l.cambios, c.cambios);
        // Up to date, it is not read again.
        const int lecturas = l.lecturas;
        EXPECT_TRUE(ListaAlDia::Actualizar(l.lista));
        EXPECT_EQ(l.lecturas, lecturas);
    }
}

// The keys and clicks that would open the list or move its choice read it first; those that leave
// it, or belong to the dialog, do not. While the reading is given up again nothing reaches it.
TEST(ListaAlDiaTest, ReachingForAListOutOfDateReadsItFirst) {
    TestEnvironment env;
    const struct {
        const char* que;
        std::function<void(QComboBox*)> tocar;
        bool lee;
    } casos[] = {
        {"the arrow down", [](QComboBox* c) { QTest::keyClick(c, Qt::Key_Down); }, true},
        {"a letter", [](QComboBox* c) { QTest::keyClick(c, Qt::Key_A); }, true},
        {"a click", [](QComboBox* c) { QTest::mousePress(c, Qt::LeftButton); }, true},
        {"the tab", [](QComboBox* c) { QTest::keyClick(c, Qt::Key_Tab); }, false},
        {"escape", [](QComboBox* c) { QTest::keyClick(c, Qt::Key_Escape); }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Lista l({"AGUA", "LUZ"}, "AGUA");
        l.nombres = {"GAS", "LUZ"};
        l.abandonar();
        // Given up again: the list is as it was.
        l.bloqueada = true;
        const int antes = l.lecturas;
        c.tocar(l.lista);
        l.lista->hidePopup();
        EXPECT_EQ(l.lecturas, antes + (c.lee ? 1 : 0));
        EXPECT_EQ(l.entradas(), (QStringList{"AGUA", "LUZ"}));
        EXPECT_EQ(l.lista->currentText(), "AGUA");
        // Once the file is free.
        l.bloqueada = false;
        c.tocar(l.lista);
        l.lista->hidePopup();
        EXPECT_EQ(ListaAlDia::AlDia(l.lista), c.lee);
        EXPECT_EQ(l.entradas(), (c.lee ? QStringList{"GAS", "LUZ"} : QStringList{"AGUA", "LUZ"}));
    }
}

// An acceptance refuses a choice that has gone, with the words the dialog gives.
TEST(ListaAlDiaTest, AnAcceptanceRefusesAChoiceThatHasGone) {
    TestEnvironment env;
    const auto palabras = [](const QString& n) { return QStringLiteral("El concepto ") + n + QStringLiteral(" ya no existe"); };
    Lista l({"AGUA", "LUZ"}, "AGUA");
    EXPECT_TRUE(ListaAlDia::Confirmar(l.lista, palabras));  // up to date: nothing is read
    EXPECT_EQ(l.lecturas, 0);
    l.nombres = {"LUZ"};
    l.abandonar();
    l.bloqueada = true;
    EXPECT_FALSE(ListaAlDia::Confirmar(l.lista, palabras));  // given up again
    EXPECT_TRUE(env.prompter.messages().isEmpty());
    l.bloqueada = false;
    EXPECT_FALSE(ListaAlDia::Confirmar(l.lista, palabras));
    EXPECT_EQ(env.prompter.messages(), QStringList{"El concepto AGUA ya no existe"});
    EXPECT_EQ(l.lista->currentIndex(), -1);
    // The user chooses one that is there.
    l.lista->setCurrentIndex(0);
    EXPECT_TRUE(ListaAlDia::Confirmar(l.lista, palabras));
}
