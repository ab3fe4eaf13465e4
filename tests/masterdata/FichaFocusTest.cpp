// The account, concept and user dialogs, new and edited, open with the focus on the first field
// of their tab order, so what the user types goes into it at once.

#include "MasterDataFixture.h"
#include "masterdata/FrmNuevaCuenta.h"
#include "masterdata/FrmNuevoConcepto.h"
#include "masterdata/FrmNuevoUsuario.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// Shows the dialog modal and returns the widget that had the focus once it came up.
QWidget* focoAlAbrir(ModalDriver& modals, QDialog& d) {
    // Stays null if the handler never runs or no widget has the focus; the check below then prints
    // "nothing".
    QWidget* foco = nullptr;
    // The handler runs while exec's loop is live with the dialog up, so the focus it reads is the
    // one the dialog opened with. Rejecting ends exec; without it exec would not return.
    modals.then([&](QWidget*) {
        foco = QApplication::focusWidget();
        d.reject();
    });
    d.exec();
    return foco;
}
}  // namespace

TEST(FichaFocusTest, EachDialogOpensOnItsFirstField) {
    MaestrosTest t;
    struct Caso {
        const char* que;
        // Fills its reference argument with the widget that should hold the focus. It takes that
        // widget before the dialog is handed back as a plain QDialog.
        std::function<std::unique_ptr<QDialog>(QWidget*&)> crear;  // gives the dialog and its first field
    } casos[] = {
        {"Nueva Cuenta",
         [](QWidget*& campo) {
             auto d = std::make_unique<FrmNuevaCuenta>();
             campo = d->txtfields_0;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"Editar Cuenta",
         [](QWidget*& campo) {
             auto d = std::make_unique<FrmNuevaCuenta>();
             // An edit is staged with a title, a typed name and a chosen type, and the focus must
             // still land on the name box.
             d->setWindowTitle(QStringLiteral("Editar Cuenta Bancaria"));
             d->txtfields_0->setText(QStringLiteral("CAJA"));
             d->PonerTipo(QStringLiteral("Efectivo"));
             campo = d->txtfields_0;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"Nuevo Concepto Contable",
         [](QWidget*& campo) {
             auto d = std::make_unique<FrmNuevoConcepto>();
             // For concepts the first field in tab order is the type combo, not the name box.
             campo = d->CmbTipoCON;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"Editar Concepto Contable",
         [](QWidget*& campo) {
             auto d = std::make_unique<FrmNuevoConcepto>();
             d->setWindowTitle(QStringLiteral("Editar Concepto Contable"));
             d->txtfields_0->setText(QStringLiteral("LUZ"));
             d->PonerTipo(QStringLiteral("GASTO"));
             // Edited, a concept still opens on its type combo.
             campo = d->CmbTipoCON;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"Nuevo Usuario",
         [](QWidget*& campo) {
             auto d = std::make_unique<FrmNuevoUsuario>();
             campo = d->txtfields_0;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"Editar Usuario",
         [](QWidget*& campo) {
             auto d = std::make_unique<FrmNuevoUsuario>();
             // The user dialog is set up for editing by its own call, which takes the name to
             // edit.
             d->PrepararEdicion(QStringLiteral("ANA"));
             campo = d->txtfields_0;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Reset each round, so a case that never sets it is compared with null.
        QWidget* campo = nullptr;
        std::unique_ptr<QDialog> d = c.crear(campo);
        QWidget* foco = focoAlAbrir(t.modals, *d);
        EXPECT_EQ(foco, campo) << (foco ? foco->objectName().toStdString() : std::string("nothing"));
    }
    // Every dialog that came up had a handler queued for it.
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}
