/*
 * Builds and runs the modal dialog that asks for the database path: a hidden reason line, the path
 * box with a browse button, a restore button and Aceptar. The one instance is kept in a
 * function-local static pointer; instance() creates it on first use. Pedir sets the reason and an
 * optional refused path, clears the restored flag, runs exec(), then returns the box text or,
 * after a restore, the configured database path. Each button handler runs inside Guarded under its
 * own name.
 */
#include "frmRuta.h"

#include "ComandosBaseDatos.h"
#include "Prompter.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "widgets/EleccionBaseDeDatos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {
frmRuta*& theDialog() {
    static frmRuta* d = nullptr;
    return d;
}
// Twips to pixels at 15 twips per pixel, truncating: 495 twips give 33 pixels, so the browse
// button is 39 pixels wide.
constexpr int px(int twips) { return twips / 15; }
}  // namespace

frmRuta& frmRuta::instance() {
    if (!theDialog()) theDialog() = new frmRuta();
    return *theDialog();
}

bool frmRuta::isLoaded() { return theDialog() != nullptr; }

void frmRuta::unload() {
    if (frmRuta* d = theDialog()) {
        // The pointer is cleared before deletion, so isLoaded() turns false at once and instance()
        // builds a new dialog even while deleteLater() has not yet removed the old one.
        theDialog() = nullptr;
        d->hide();
        d->deleteLater();
    }
}

frmRuta::frmRuta(QWidget* parent) : DialogoSoloAceptar(CierreVentana::SoloTrasAceptar, parent) {
    setObjectName(QStringLiteral("frmRuta"));
    setWindowTitle(QStringLiteral("Introduzca la Ruta a la Base de Datos"));
    setModal(true);

    lblMotivo = new QLabel(this);
    lblMotivo->setObjectName(QStringLiteral("lblMotivo"));
    lblMotivo->setWordWrap(true);
    // Plain text, so a reason that holds characters such as "<" from a path is shown as written
    // and not read as markup.
    lblMotivo->setTextFormat(Qt::PlainText);
    lblMotivo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMotivo->hide();
    Frame5 = new QGroupBox(QStringLiteral("Ubicación de la Base de Datos:"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    txtBaseDeDatos = new QLineEdit(Frame5);
    txtBaseDeDatos->setObjectName(QStringLiteral("txtBaseDeDatos"));
    cmdExplorarBD = new QPushButton(Frame5);
    cmdExplorarBD->setObjectName(QStringLiteral("cmdExplorarBD"));
    cmdExplorarBD->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdExplorarBD->setToolTip(QStringLiteral("Buscar el archivo de la base de datos"));
    cmdExplorarBD->setFixedWidth(px(495) + 6);
    cmdRestaurarCopia = new QPushButton(QStringLiteral("&Restaurar Copia de Seguridad..."), this);
    cmdRestaurarCopia->setObjectName(QStringLiteral("cmdRestaurarCopia"));
    cmdRestaurarCopia->setToolTip(QStringLiteral("Restaurar una copia de seguridad en el lugar de la base de datos"));
    cmdRestaurarCopia->setMinimumHeight(px(615));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    CmdAceptar->setToolTip(QStringLiteral("Acepta los cambios y sale de esta ventana"));
    CmdAceptar->setMinimumSize(px(1215), px(615));
    // Enter does not accept: the path is confirmed only by the button itself.
    for (QPushButton* b : {cmdExplorarBD, cmdRestaurarCopia, CmdAceptar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* row = new QHBoxLayout(Frame5);
    row->addWidget(txtBaseDeDatos, 1);
    row->addWidget(cmdExplorarBD);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRestaurarCopia);
    buttons->addStretch(1);
    buttons->addWidget(CmdAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMotivo);
    layout->addWidget(Frame5);
    layout->addLayout(buttons);
    setTabOrder(txtBaseDeDatos, cmdExplorarBD);
    setTabOrder(cmdExplorarBD, cmdRestaurarCopia);
    setTabOrder(cmdRestaurarCopia, CmdAceptar);
    // Sized only after every widget is in the layout, since the size comes from the layout's
    // hints.
    ajustarTamano();

    connect(cmdExplorarBD, &QPushButton::clicked, this, [this] { cmdExplorarBD_Click(); });
    connect(cmdRestaurarCopia, &QPushButton::clicked, this, [this] { cmdRestaurarCopia_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
}

void frmRuta::ajustarTamano() {
    // The window keeps its width; a reason takes the lines it needs above the path.
    const int ancho = qMax(px(5670), layout()->sizeHint().width());
    setFixedSize(ancho, qMax(px(1695), layout()->totalHeightForWidth(ancho)));
}

QString frmRuta::Pedir(const QString& motivo, const QString& rechazado) {
    MostrarMotivo(motivo);
    // A file refused for what it holds may be taken on a second try (its names renamed, the other
    // copy of the program closed): Aceptar offers it again as it is.
    if (!rechazado.isEmpty()) txtBaseDeDatos->setText(rechazado);
    // Reset on each call, so a restore from an earlier display does not make this one return the
    // configured path.
    m_restaurada = false;
    exec();
    return m_restaurada ? ModBD::RutaBaseDeDatos() : txtBaseDeDatos->text();
}

void frmRuta::MostrarMotivo(const QString& motivo) {
    lblMotivo->setText(motivo);
    lblMotivo->setVisible(!motivo.isEmpty());
    // Showing or hiding the reason changes the height the layout needs, so the size is worked out
    // again.
    ajustarTamano();
}

void frmRuta::cmdExplorarBD_Click() {
    Guarded("frmRuta.cmdExplorarBD_Click", [&] {
        const EleccionBaseDeDatos e = ElegirBaseDeDatos(m_ultimoArchivo);
        if (e.archivo.isEmpty()) return;  // cancelled: the box keeps its text
        m_ultimoArchivo = e.archivo;
        // A file chosen but not accepted stays out of the box, yet it is still offered first the
        // next time the file dialog opens.
        if (e.aceptada) txtBaseDeDatos->setText(e.archivo);
    });
}

void frmRuta::cmdRestaurarCopia_Click() {
    Guarded("frmRuta.cmdRestaurarCopia_Click", [&] {
        const QString archivo = ComandosBaseDatos::ElegirCopiaARestaurar(m_ultimaCopia, ComandosBaseDatos::ArchivoQueSustituye());
        // After a successful restore, accept() ends the exec() in Pedir, which then returns the
        // configured path instead of the box text.
        if (archivo.isEmpty() || !ComandosBaseDatos::RestaurarSinConexion(archivo)) return;  // the dialog stays, as it was
        m_restaurada = true;
        accept();
    });
}

void frmRuta::CmdAceptar_Click() {
    Guarded("frmRuta.CmdAceptar_Click", [&] { accept(); });
}
