/*
 * Keeps a help keyword index and shows, in two lists, the keywords that IndiceAyuda::Filtrar picks
 * for the typed text and the topics of the current keyword. Each edit of the box runs
 * TxtPalabra_Change, which refilters into m_vistas, refills the keyword list in the same order and
 * makes its first row current. LstPalabras_Click then refills the topics from m_vistas and makes
 * the first topic current. PaginaElegida reads both current rows against m_vistas, so that vector
 * and the keyword list must stay alike row for row.
 */
#include "FrmBuscarAyuda.h"

#include "Ayuda.h"
#include "data/program/ErrorPolicy.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The index is moved into m_indice, and every filtering starts again from that full index.
FrmBuscarAyuda::FrmBuscarAyuda(QVector<IndiceAyuda::Entrada> indice, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_indice(std::move(indice)) {
    setObjectName(QStringLiteral("FrmBuscarAyuda"));
    setWindowTitle(QStringLiteral("Buscar Ayuda"));

    LblPalabra = new QLabel(QStringLiteral("&Escriba las primeras letras de la palabra que busca:"), this);
    LblPalabra->setObjectName(QStringLiteral("LblPalabra"));
    TxtPalabra = new QLineEdit(this);
    TxtPalabra->setObjectName(QStringLiteral("TxtPalabra"));
    LblPalabra->setBuddy(TxtPalabra);
    // The dialog filters the box's keys so that eventFilter can hand the vertical paging keys to
    // the keyword list.
    TxtPalabra->installEventFilter(this);

    LblPalabras = new QLabel(QStringLiteral("E&lija una palabra:"), this);
    LblPalabras->setObjectName(QStringLiteral("LblPalabras"));
    LstPalabras = new QListWidget(this);
    LstPalabras->setObjectName(QStringLiteral("LstPalabras"));
    LblPalabras->setBuddy(LstPalabras);

    LblTemas = new QLabel(QStringLiteral("&Temas de la palabra elegida:"), this);
    LblTemas->setObjectName(QStringLiteral("LblTemas"));
    LstTemas = new QListWidget(this);
    LstTemas->setObjectName(QStringLiteral("LstTemas"));
    LblTemas->setBuddy(LstTemas);
    // Room for five topic rows plus 8 pixels of frame; the keyword list takes the spare height
    // instead (stretch 1).
    LstTemas->setMaximumHeight(LstTemas->fontMetrics().height() * 5 + 8);

    CmdMostrar = new QPushButton(QStringLiteral("&Mostrar"), this);
    CmdMostrar->setObjectName(QStringLiteral("CmdMostrar"));
    // As default button, Mostrar is pressed by Enter in the text box.
    CmdMostrar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdMostrar);
    botones->addWidget(CmdCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblPalabra);
    layout->addWidget(TxtPalabra);
    layout->addWidget(LblPalabras);
    layout->addWidget(LstPalabras, 1);
    layout->addWidget(LblTemas);
    layout->addWidget(LstTemas);
    layout->addLayout(botones);
    resize(420, 440);

    setTabOrder(TxtPalabra, LstPalabras);
    setTabOrder(LstPalabras, LstTemas);
    setTabOrder(LstTemas, CmdMostrar);
    setTabOrder(CmdMostrar, CmdCancelar);

    // Each handler runs inside Guarded under the name given.
    connect(TxtPalabra, &QLineEdit::textChanged, this,
            [this] { Guarded("FrmBuscarAyuda.TxtPalabra_Change", [&] { TxtPalabra_Change(); }); });
    connect(LstPalabras, &QListWidget::currentRowChanged, this,
            [this] { Guarded("FrmBuscarAyuda.LstPalabras_Click", [&] { LstPalabras_Click(); }); });
    // A topic change only recomputes whether Mostrar can be pressed.
    connect(LstTemas, &QListWidget::currentRowChanged, this, [this] { CmdMostrar->setEnabled(!PaginaElegida().isEmpty()); });
    // Activating an item in either list (double click or Enter) shows the chosen topic, as the
    // button does.
    connect(LstPalabras, &QListWidget::itemActivated, this,
            [this] { Guarded("FrmBuscarAyuda.CmdMostrar_Click", [&] { CmdMostrar_Click(); }); });
    connect(LstTemas, &QListWidget::itemActivated, this,
            [this] { Guarded("FrmBuscarAyuda.CmdMostrar_Click", [&] { CmdMostrar_Click(); }); });
    connect(CmdMostrar, &QPushButton::clicked, this, [this] { Guarded("FrmBuscarAyuda.CmdMostrar_Click", [&] { CmdMostrar_Click(); }); });
    // Cancelar rejects the dialog and opens nothing.
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // No textChanged has fired for the starting empty box, so both lists and Mostrar's state are
    // set here once before the dialog shows.
    TxtPalabra_Change();
    TxtPalabra->setFocus();
}

// Empty when no keyword is current, when its row lies outside m_vistas, or when no topic is
// current.
QString FrmBuscarAyuda::PaginaElegida() const {
    const int palabra = LstPalabras->currentRow(), tema = LstTemas->currentRow();
    if (palabra < 0 || palabra >= m_vistas.size() || tema < 0) return QString();
    // value() gives a default-constructed topic instead of reading past the end of temas.
    return m_vistas[palabra].temas.value(tema).pagina;
}

void FrmBuscarAyuda::TxtPalabra_Change() {
    m_vistas = IndiceAyuda::Filtrar(m_indice, TxtPalabra->text());
    // Blocked so that clearing and refilling fire no currentRowChanged per step; the topics are
    // rebuilt once, by the direct call below.
    const QSignalBlocker quieta(LstPalabras);
    LstPalabras->clear();
    for (const IndiceAyuda::Entrada& e : m_vistas) LstPalabras->addItem(e.palabra);
    // The first keyword that begins with what is typed is the one chosen.
    LstPalabras->setCurrentRow(m_vistas.isEmpty() ? -1 : 0);
    // Called directly because the signal was blocked while the current row changed.
    LstPalabras_Click();
}

void FrmBuscarAyuda::LstPalabras_Click() {
    const int fila = LstPalabras->currentRow();
    // The same reason: the topics' row handler stays quiet while the list is rebuilt, and
    // Mostrar's state is set once below.
    const QSignalBlocker quieta(LstTemas);
    LstTemas->clear();
    // A row of -1 (no keyword) or out of range leaves the topics empty with none current.
    if (fila >= 0 && fila < m_vistas.size())
        for (const IndiceAyuda::Tema& t : m_vistas[fila].temas) LstTemas->addItem(t.titulo);
    LstTemas->setCurrentRow(LstTemas->count() > 0 ? 0 : -1);
    CmdMostrar->setEnabled(!PaginaElegida().isEmpty());
}

// Also reached from itemActivated, which ignores the button's enabled state, so the empty check
// below is still needed.
void FrmBuscarAyuda::CmdMostrar_Click() {
    const QString pagina = PaginaElegida();
    if (pagina.isEmpty()) return;
    // The dialog is accepted and hidden first, then the page opens.
    accept();
    Ayuda::AbrirPagina(pagina);
}

bool FrmBuscarAyuda::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TxtPalabra && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Left, Right, Home, End and typing still reach the text box; only these four keys are
        // redirected.
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown) {
            // The keywords move under the box; the typing stays where it is.
            QKeyEvent copia(QEvent::KeyPress, tecla, static_cast<QKeyEvent*>(event)->modifiers());
            // A new event with the same key and modifiers goes to the list; the row it moves fires
            // currentRowChanged and so refills the topics.
            QApplication::sendEvent(LstPalabras, &copia);
            // True keeps the key from the text box, so its text and cursor stay put.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
