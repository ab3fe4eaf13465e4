#pragma once
// The pages of a paged report on the screen, one under another in a scrolling view. Only the pages
// in sight are laid out and painted, when they come into sight (the last few are kept), so that a
// report of thousands of pages shows its first page at once and holds no picture of the others.

#include "data/reports/ReportModel.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPair>

class VistaPaginas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit VistaPaginas(QWidget* parent = nullptr);

    // The report shown; it must outlive the view (or be replaced first).
    void setReport(const PagedReport* report);

    int pageCount() const;
    // The page most in sight (1-based), 0 without pages.
    int currentPage() const;
    // Brings the top of a page (1-based, kept within the report) to the top of the view.
    void setCurrentPage(int page);

    void zoomIn();
    void zoomOut();
    void fitToWidth();
    double zoom() const { return m_zoom; }  // pixels a twip

signals:
    // The page in sight or the zoom changed.
    void previewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int pageHeight() const;  // pixels, without the gap
    int pageWidth() const;
    int pageTop(int index) const;  // 0-based page, in content pixels
    void setZoom(double zoom);
    void updateScrollBars();
    const ReportPage& laidOut(int index);

    const PagedReport* m_report = nullptr;
    double m_zoom = 0.05;
    bool m_fitWidth = true;
    QList<QPair<int, ReportPage>> m_cache;  // the pages laid out last, the newest first
};
