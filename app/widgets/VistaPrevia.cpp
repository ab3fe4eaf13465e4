/*
 * A modal window over an Informe. The report is composed once, at the time given, into m_modelo,
 * which the VistaPaginas view shows. A toolbar offers printing, saving as PDF, page navigation,
 * zoom and closing. Printing composes the report again for the paper chosen in the print dialog,
 * while the PDF is written from m_modelo at its own paper size. The page label follows the view
 * through previewChanged.
 */
#include "VistaPrevia.h"

#include "MenuIcons.h"
#include "Prompter.h"
#include "ReportPainter.h"
#include "SalidaImpresora.h"
#include "VistaPaginas.h"
#include "data/program/DialogoArchivo.h"
#include "data/program/ErrorPolicy.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The report's paper in points, converted from twips, upright and without margins. FuzzyMatch lets
// Qt take a standard size that is close to it.
QPageLayout layoutOf(const PageSetup& paper) {
    return QPageLayout(QPageSize(QSizeF(paper.Width / TextMetrics::TwipsPerPoint, paper.Height / TextMetrics::TwipsPerPoint),
                                 QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       QPageLayout::Portrait, QMarginsF());
}

}  // namespace

VistaPrevia::VistaPrevia(Informe informe, const QDateTime& impreso, QWidget* owner)
    : QDialog(owner), m_informe(std::move(informe)), m_impreso(impreso) {
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Composed before the view is given its address. The view keeps only a pointer, so the member
    // must stay as long as the view.
    m_modelo = m_informe.Paginar(m_impreso);
    setWindowTitle(m_modelo.Caption);

    vista = new VistaPaginas(this);
    vista->setObjectName(QStringLiteral("vista"));
    vista->setReport(&m_modelo);
    connect(vista, &VistaPaginas::previewChanged, this, [this] { actualizarPagina(); });

    tbInforme = new QToolBar(this);
    tbInforme->setObjectName(QStringLiteral("tbInforme"));
    tbInforme->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* imprimir = accion(QStringLiteral("cmdImprimir"), QStringLiteral("&Imprimir..."), QStringLiteral("document-print"),
                               QStyle::SP_FileDialogListView);
    QAction* pdf = accion(QStringLiteral("cmdGuardarPdf"), QStringLiteral("&Guardar como PDF..."), QStringLiteral("document-save-as"),
                          QStyle::SP_DialogSaveButton);
    tbInforme->addSeparator();
    QAction* primera =
        accion(QStringLiteral("cmdPrimera"), QStringLiteral("Primera página"), QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward);
    QAction* anterior =
        accion(QStringLiteral("cmdAnterior"), QStringLiteral("Página anterior"), QStringLiteral("go-previous"), QStyle::SP_ArrowLeft);
    lblPagina = new QLabel(this);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPagina->setContentsMargins(8, 0, 8, 0);
    tbInforme->addWidget(lblPagina);
    QAction* siguiente =
        accion(QStringLiteral("cmdSiguiente"), QStringLiteral("Página siguiente"), QStringLiteral("go-next"), QStyle::SP_ArrowRight);
    QAction* ultima =
        accion(QStringLiteral("cmdUltima"), QStringLiteral("Última página"), QStringLiteral("go-last"), QStyle::SP_MediaSkipForward);
    tbInforme->addSeparator();
    QAction* alejar = accion(QStringLiteral("cmdAlejar"), QStringLiteral("Alejar"), QStringLiteral("zoom-out"), QStyle::SP_ArrowDown);
    QAction* acercar = accion(QStringLiteral("cmdAcercar"), QStringLiteral("Acercar"), QStringLiteral("zoom-in"), QStyle::SP_ArrowUp);
    QAction* ajustar = accion(QStringLiteral("cmdAjustar"), QStringLiteral("Ajustar al ancho"), QStringLiteral("zoom-fit-width"),
                              QStyle::SP_TitleBarMaxButton);
    tbInforme->addSeparator();
    QAction* cerrar =
        accion(QStringLiteral("cmdCerrar"), QStringLiteral("&Cerrar"), QStringLiteral("window-close"), QStyle::SP_DialogCloseButton);
    // Navigation and zoom buttons show only their icons; their text remains as the tooltip.
    for (QAction* a : {primera, anterior, siguiente, ultima, alejar, acercar, ajustar})
        if (QWidget* w = tbInforme->widgetForAction(a)) qobject_cast<QToolButton*>(w)->setToolButtonStyle(Qt::ToolButtonIconOnly);

    connect(imprimir, &QAction::triggered, this, [this] { Guarded("VistaPrevia.Imprimir", [&] { Imprimir(); }); });
    connect(pdf, &QAction::triggered, this, [this] { Guarded("VistaPrevia.GuardarPdf", [&] { GuardarPdf(); }); });
    // The target page is worked out when the action is triggered, so Previous and Next use the
    // page in sight at that moment. setCurrentPage keeps the result within the report, so Previous
    // on page 1 stays on page 1.
    auto irA = [this](auto pagina) {
        return [this, pagina] {
            vista->setCurrentPage(pagina());
            actualizarPagina();
        };
    };
    connect(primera, &QAction::triggered, vista, irA([] { return 1; }));
    connect(anterior, &QAction::triggered, vista, irA([this] { return vista->currentPage() - 1; }));
    connect(siguiente, &QAction::triggered, vista, irA([this] { return vista->currentPage() + 1; }));
    connect(ultima, &QAction::triggered, vista, irA([this] { return vista->pageCount(); }));
    connect(alejar, &QAction::triggered, vista, &VistaPaginas::zoomOut);
    connect(acercar, &QAction::triggered, vista, &VistaPaginas::zoomIn);
    connect(ajustar, &QAction::triggered, vista, &VistaPaginas::fitToWidth);
    connect(cerrar, &QAction::triggered, this, &QDialog::reject);
    imprimir->setShortcut(QKeySequence::Print);
    pdf->setShortcut(QKeySequence::Save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbInforme);
    layout->addWidget(vista, 1);

    // Tall enough for a whole page at a readable size, never larger than the screen.
    QSize size(900, 760);
    // The owner's screen, or the primary screen without an owner. On an available area of 1366 ×
    // 728, 95% is 1298 × 692, so the window becomes 900 × 692.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.95);
    resize(size);
    // Fit mode stays on, so the zoom is worked out again at every later resize, including when the
    // window is first shown.
    vista->fitToWidth();
    actualizarPagina();
}

// Each action goes onto the toolbar in the order of these calls. The tooltip drops "&" and "...",
// so "&Guardar como PDF..." becomes "Guardar como PDF".
QAction* VistaPrevia::accion(const QString& name, const QString& text, const QString& icon, int fallback) {
    QAction* a = tbInforme->addAction(MenuIcons::Tema(icon, fallback), text);
    a->setObjectName(name);
    a->setToolTip(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    return a;
}

int VistaPrevia::PaginaActual() const { return vista->currentPage(); }

void VistaPrevia::actualizarPagina() {
    // The label reads at least "Página 1 de 1", even for a report without pages.
    const int pages = std::max(1, m_modelo.PageCount());
    lblPagina->setText(QStringLiteral("Página ") + QString::number(std::max(1, vista->currentPage())) + QStringLiteral(" de ") +
                       QString::number(pages));
}

void VistaPrevia::Imprimir() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layoutOf(m_modelo.Paper));
    printer.setDocName(m_modelo.Caption);
    // The dialog was cancelled: nothing is printed.
    if (!SalidaImpresora::Dialogo(printer, this)) return;
    // The report is laid out again for the paper the user chose.
    const PagedReport modelo = m_informe.Paginar(m_impreso, ReportPainter::PaperOf(printer));
    QString error;
    // An empty error means the file was refused and the user has already been told, so only a
    // non-empty error is shown.
    if (!ReportPainter::Print(modelo, printer, &error) && !error.isEmpty())
        Prompter::instance().MsgBox(error, Vb::Exclamation | Vb::OKOnly);
}

void VistaPrevia::GuardarPdf() {
    // An empty path means the save dialog was cancelled.
    const QString path = DialogoArchivo::GuardarPdf(QStringLiteral("Guardar como PDF"));
    if (!path.isEmpty()) GuardarPdf(path);
}

bool VistaPrevia::GuardarPdf(const QString& path) {
    QString error;
    // True when the file was written; on failure, the message from WritePdf is shown when there is
    // one.
    if (ReportPainter::WritePdf(m_modelo, path, &error)) return true;
    if (!error.isEmpty()) Prompter::instance().MsgBox(error, Vb::Exclamation | Vb::OKOnly);
    return false;
}
