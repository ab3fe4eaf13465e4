/*
 * Builds the password dialog by hand: a framed box with the user list and the password field, a
 * rule, and the Aceptar and Cancelar buttons. Aceptar, Cancelar, Escape and a close each set
 * m_cancelado before the dialog ends, so Cancelado() tells after exec() whether the user accepted.
 * PedirClaveDialogo fills a fresh dialog from each PeticionClave, runs it modally and reads the
 * answer back, and it becomes cClave's prompt when the library loads.
 */
#include "fPedirClave.h"

#include "CajaContrasena.h"

#include "cClave.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

fPedirClave::fPedirClave(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fPedirClave"));
    setWindowTitle(QStringLiteral("Claves de Acceso"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setFrameShadow(QFrame::Sunken);
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::HLine);
    Shape2->setFrameShadow(QFrame::Sunken);

    Label1_1 = new QLabel(QStringLiteral("&Usuario:"), Shape1);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    Combo1 = new QComboBox(Shape1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(180);
    // The & in the label's text makes its letter a shortcut that moves the focus to the buddy.
    Label1_1->setBuddy(Combo1);
    Label1_2 = new QLabel(QStringLiteral(" &Clave: "), Shape1);
    Label1_2->setObjectName(QStringLiteral("Label1_2"));
    TxtClave = new QLineEdit(Shape1);
    TxtClave->setObjectName(QStringLiteral("TxtClave"));
    CajaContrasena::Preparar(TxtClave);
    Label1_2->setBuddy(TxtClave);

    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Enter in the user list or the password field presses Aceptar; Cancelar is kept from taking
    // that role when it has the focus.
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);

    auto* campos = new QGridLayout(Shape1);
    campos->addWidget(Label1_1, 0, 0);
    campos->addWidget(Combo1, 0, 1);
    campos->addWidget(Label1_2, 1, 0);
    campos->addWidget(TxtClave, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Shape1);
    todo->addWidget(Shape2);
    todo->addLayout(botones);

    connect(CmdAceptar, &QPushButton::clicked, this, &fPedirClave::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &fPedirClave::CmdCancelar_Click);
    // textEdited is emitted only for the user's edits, not for clear() or setText(), so the flag
    // records that a password was typed.
    connect(TxtClave, &QLineEdit::textEdited, this, [this] { m_tecleada = true; });
    TxtClave->installEventFilter(this);
}

void fPedirClave::CmdAceptar_Click() {
    m_cancelado = false;
    // The flag is set before done() so that it already holds when exec() returns.
    hide();
    done(QDialog::Accepted);
}

void fPedirClave::CmdCancelar_Click() {
    m_cancelado = true;
    hide();
    done(QDialog::Rejected);
}

// Escape takes the same path as the Cancelar button.
void fPedirClave::reject() {  // Esc
    CmdCancelar_Click();
}

void fPedirClave::closeEvent(QCloseEvent* event) {
    // A close from the title bar counts as cancelling.
    m_cancelado = true;
    QDialog::closeEvent(event);
}

void fPedirClave::TxtClave_GotFocus() {
    // After the focus event itself, which would otherwise place the cursor again.
    QTimer::singleShot(0, TxtClave, [box = TxtClave] { box->selectAll(); });
}

bool fPedirClave::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TxtClave && event->type() == QEvent::FocusIn) TxtClave_GotFocus();
    return QDialog::eventFilter(watched, event);
}

// ---- The dialog as cClave's prompt ---------------------------------------------------------------

namespace {
class PedirClaveDialogo : public PedirClave {
public:
    RespuestaClave Pedir(const PeticionClave& peticion) override {
        // A new dialog for each request, so nothing from an earlier prompt remains.
        fPedirClave dialogo;
        dialogo.setWindowTitle(peticion.titulo);
        dialogo.TxtClave->clear();
        dialogo.Combo1->clear();
        dialogo.Combo1->addItems(peticion.nombres);
        dialogo.Combo1->setCurrentIndex(peticion.seleccion);
        dialogo.TxtClave->setEnabled(peticion.claveHabilitada);
        dialogo.Combo1->setEnabled(peticion.listaHabilitada);
        dialogo.exec();
        RespuestaClave r;
        // The name and password are read back whether or not the dialog was cancelled; the caller
        // tells the cases apart by cancelado.
        r.cancelado = dialogo.Cancelado();
        r.nombre = dialogo.Combo1->currentText();
        r.clave = dialogo.TxtClave->text();
        r.claveTecleada = dialogo.ClaveTecleada();
        return r;
    }
};

PedirClaveDialogo& dialogo() {
    // Built on the first call and kept for the rest of the program, so the pointer handed to
    // setPorDefecto stays valid.
    static PedirClaveDialogo d;
    return d;
}

// The library's dialog is cClave's prompt from the moment the library is loaded.
[[maybe_unused]] const bool registrado = [] {
    PedirClave::setPorDefecto(&dialogo());
    return true;
}();
}  // namespace
