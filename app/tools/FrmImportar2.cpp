#include "FrmImportar2.h"

#include "Importar.h"
#include "Prompter.h"
#include "data/program/DialogoArchivo.h"
#include "data/program/ErrorPolicy.h"
#include "data/statements/cFicheroBancario.h"
#include "widgets/StatusLine.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

const QString FrmImportar2::FiltroFicheros = cFicheroBancario::FiltroFicheros();

FrmImportar2::FrmImportar2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmImportar2"));
    setWindowTitle(QStringLiteral("Importación de Fichero Bancario"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setProperty("HelpContextID", HelpContextID);

    Label1 = new QLabel(QStringLiteral("Fichero:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtFichero = new QLineEdit(this);
    TxtFichero->setObjectName(QStringLiteral("TxtFichero"));
    TxtFichero->setMinimumWidth(4800 / 15);
    Label1->setBuddy(TxtFichero);
    CmdExaminar = new QPushButton(QStringLiteral("&Examinar..."), this);
    CmdExaminar->setObjectName(QStringLiteral("CmdExaminar"));
    CmdExaminar->setAutoDefault(false);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    for (QPushButton* b : {CmdExaminar, CmdAceptar, CmdCancelar}) b->setMinimumWidth(1215 / 15);

    auto* fila = new QHBoxLayout;
    fila->addWidget(Label1);
    fila->addWidget(TxtFichero, 1);
    fila->addWidget(CmdExaminar);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(14);
    layout->addLayout(fila);
    layout->addLayout(botones);

    connect(CmdExaminar, &QPushButton::clicked, this, [this] { CmdExaminar_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    adjustSize();
    setFixedSize(size());
}

int FrmImportar2::exec() {
    m_otraVez = false;
    int resultado = QDialog::exec();
    while (m_otraVez) {
        m_otraVez = false;
        CmdAceptar->setFocus();
        resultado = QDialog::exec();
    }
    return resultado;
}

QString FrmImportar2::TextoImportando() { return QStringLiteral("Importando Fichero Bancario..."); }

QString FrmImportar2::TextoAbandonada() { return QStringLiteral("Importación Cancelada: otro programa usaba la base de datos"); }

void FrmImportar2::CmdExaminar_Click() {
    Guarded("FrmImportar2.CmdExaminar_Click", [&] {
        // Opened where the last statement came from, else in the home folder, never in the program
        // folder. Cancelling the file dialog empties the box.
        using DialogoArchivo::Clase;
        const QString elegido = Prompter::instance().GetOpenFileNameIndex(QStringLiteral("Abrir"), FiltroFicheros, FiltroInicial,
                                                                          DialogoArchivo::CarpetaInicial(Clase::Extracto));
        if (!elegido.isEmpty()) DialogoArchivo::RecordarCarpeta(Clase::Extracto, elegido);
        TxtFichero->setText(elegido);
        // With a file chosen the next step is to import it: Enter then presses Aceptar, not
        // Examinar again (Enter presses the button that has the focus).
        if (!elegido.isEmpty()) CmdAceptar->setFocus();
    });
}

void FrmImportar2::CmdAceptar_Click() {
    Guarded("FrmImportar2.CmdAceptar_Click", [&] {
        // The dialog goes at once and is not shown again, unless the import is given up at a
        // lock; its modal display returns once the whole import has run.
        // Tried again after a lock: the line says the import is at work again.
        if (std::exchange(m_abandonada, false)) StatusLine::Show(TextoImportando());
        m_resultado.clear();
        hide();
        const QString ruta = TxtFichero->text();
        // Only a name where nothing is is not found here: what is there but is no file (a pipe, a
        // folder) the reading of the statement tells for what it is.
        if (ruta.isEmpty() || !QFileInfo::exists(ruta)) {
            Prompter::instance().MsgBox(QStringLiteral("No ha indicado el fichero o el fichero indicado no se ha podido encontrar."),
                                        Vb::OKOnly);
            m_resultado = QStringLiteral("Importación Cancelada: no se ha encontrado el fichero");
            return;
        }
        // A typed path counts too: the next statement is looked for beside this one.
        DialogoArchivo::RecordarCarpeta(DialogoArchivo::Clase::Extracto, ruta);
        try {
            if (!Importar::Fichero(ruta)) m_resultado = QStringLiteral("Importación Cancelada: no existe ninguna cuenta");
        } catch (const VbError& e) {
            if (e.number() != ErrNum::DatabaseLocked) throw;
            // Given up at another program's lock: the question said why, and what was posted
            // before it was told. The dialog comes back with its path.
            m_abandonada = m_otraVez = true;
            m_resultado = TextoAbandonada();
            StatusLine::Show(TextoAbandonada());
        }
    });
}

void FrmImportar2::CmdCancelar_Click() {
    Guarded("FrmImportar2.CmdCancelar_Click", [&] { reject(); });
}
