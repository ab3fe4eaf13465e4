#pragma once
// The report window: a modal preview of a composed report, page by page, from which the user
// prints it on any printer or saves it as a PDF file, or simply closes it. Its caption is the
// report's caption. Printing composes the report again for the paper the user chose. The report is
// paged when the window opens, and each page laid out only when it is shown, printed or written.

#include "data/reports/ReportModel.h"

#include <QDateTime>
#include <QDialog>

class QAction;
class QLabel;
class QToolBar;
class VistaPaginas;

class VistaPrevia : public QDialog {
    Q_OBJECT
public:
    VistaPrevia(Informe informe, const QDateTime& impreso, QWidget* owner = nullptr);

    // The report as shown: paged, each page laid out as it comes into sight.
    const PagedReport& Modelo() const { return m_modelo; }
    int PaginaActual() const;

    // "Imprimir...": the printer dialog, then the report on the chosen printer and paper.
    void Imprimir();
    // "Guardar como PDF...": asks for a file name through DialogoArchivo (".pdf" is added when it
    // has no extension; the program's own files are refused) and writes the report there; tells
    // the user when the file cannot be written.
    void GuardarPdf();
    bool GuardarPdf(const QString& path);

    QToolBar* tbInforme;
    VistaPaginas* vista;
    QLabel* lblPagina;

private:
    void actualizarPagina();
    QAction* accion(const QString& name, const QString& text, const QString& icon, int fallback);

    Informe m_informe;
    QDateTime m_impreso;
    PagedReport m_modelo;
};
