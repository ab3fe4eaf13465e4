// The journal grid shows large amounts and balances whole, and the user widens its columns by
// dragging their borders.

#include "QtPrinters.h"
#include "JournalFixture.h"
#include "data/program/Module1.h"
#include "journal/FrmApuntes.h"
#include "widgets/FlexGrid.h"
#include "widgets/Mod_Movi.h"

#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class JournalAnchosTest : public JournalFixture {
protected:
    void SetUp() override {
        JournalFixture::SetUp();
        db.addAccount("BANCO");
        db.addConcept("VENTA", "INGRESO");
        db.addConcept("LUZ", "GASTO");
    }
    // Whether every data cell of the column shows its whole text.
    static void enteros(const FlexGrid* g, int col) {
        const QFontMetrics fm(g->font());
        const int margen = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int r = 1; r < g->Rows(); ++r) {
            const QString texto = g->TextMatrix(r, col);
            EXPECT_LE(fm.horizontalAdvance(texto) + margen, g->columnWidth(col)) << texto.toStdString();
        }
    }
};

}  // namespace

TEST_F(JournalAnchosTest, LargeAmountsAndBalancesAreShownWholeAndColumnsWiden) {
    db.addEntry(QDate(2024, 3, 1), "VENTA", M("999999999999.99"), "BANCO", "venta");
    db.addEntry(QDate(2024, 3, 2), "LUZ", M("-999999999.99"), "BANCO", "recibo");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FlexGrid* g = w.grdDataGrid;
    const int importe = BrowseApuntes::ColImporte, saldo = BrowseApuntes::ColSaldo;
    ASSERT_EQ(g->TextMatrix(1, importe), QString::fromUtf8("999.999.999.999,99 €"));
    enteros(g, importe);
    // The balance, shown as the account filter shows it.
    g->SetColWidth(saldo, 1300);
    enteros(g, saldo);

    // Dragging the right border of "Importe" widens it.
    QHeaderView* h = g->horizontalHeader();
    const int antes = g->columnWidth(importe);
    const int borde = h->sectionViewportPosition(importe) + h->sectionSize(importe) - 1;
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(borde, h->height() / 2));
    QMouseEvent mover(QEvent::MouseMove, QPointF(borde + 40, h->height() / 2), h->viewport()->mapToGlobal(QPointF(borde + 40, h->height() / 2)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &mover);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(borde + 40, h->height() / 2));
    EXPECT_EQ(g->columnWidth(importe), antes + 40);
    EXPECT_EQ(g->ColWidth(importe), (antes + 40) * FlexGrid::TwipsPerPixel);
}
