// The journal grid shows large amounts and balances whole, and the user widens its columns by
// dragging their borders.

#include "JournalFixture.h"
#include "data/db/DbConnection.h"
#include "journal/FrmApuntes.h"
#include "widgets/FlexGrid.h"
#include "widgets/Mod_Movi.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTest>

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
    QMouseEvent mover(QEvent::MouseMove, QPointF(borde + 40, h->height() / 2),
                      h->viewport()->mapToGlobal(QPointF(borde + 40, h->height() / 2)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &mover);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(borde + 40, h->height() / 2));
    EXPECT_EQ(g->columnWidth(importe), antes + 40);
    EXPECT_EQ(g->ColWidth(importe), (antes + 40) * FlexGrid::TwipsPerPixel);
}

namespace {
// Every visible total box of the window shows its whole text inside its frame, the three frames
// stand side by side without overlapping, and all of them lie inside the window.
void totalesEnteros(const BrowseApuntes& w) {
    const QRect franja = w.PicTotales->rect();
    int derechaAnterior = -1;
    for (const QGroupBox* fra : {w.FraIngresos, w.FraGastos, w.FraSaldos}) {
        SCOPED_TRACE(fra->objectName().toStdString());
        EXPECT_TRUE(franja.contains(fra->geometry())) << fra->geometry().right() << " > " << franja.right();
        EXPECT_GT(fra->x(), derechaAnterior);
        derechaAnterior = fra->geometry().right();
        for (const QLabel* l : fra->findChildren<QLabel*>()) {
            if (l->isHidden()) continue;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
            EXPECT_TRUE(fra->rect().contains(l->geometry())) << l->objectName().toStdString();
        }
    }
    EXPECT_LE(w.PicTotales->mapTo(&w, QPoint(franja.right(), 0)).x(), w.width() - 1);
}
}  // namespace

// The totals add up any number of entries: the largest single amount, and sums held at the money
// type's limits, are shown whole, with and without the alternative currency.
TEST_F(JournalAnchosTest, TotalsOfEveryAmountAreShownWhole) {
    const Currency mayor = M("999999999999.99");
    db.addEntry(QDate(2024, 3, 1), "LUZ", -mayor, "BANCO", "recibo");
    for (bool alternativa : {false, true}) {
        SCOPED_TRACE(alternativa);
        db.session.pesetas(alternativa);
        ASSERT_TRUE(FrmApuntes::VerApuntes());
        FrmApuntes& w = FrmApuntes::instance();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.lblGastos->text(), QString::fromUtf8("-999.999.999.999,99 €"));
        EXPECT_EQ(w.lblSaldos->text(), QString::fromUtf8("-999.999.999.999,99 €"));
        totalesEnteros(w);
        FrmApuntes::unload();
    }
    // 923 of them pass what the money type holds: the sums say so.
    {
        DbTransaction tx(Conexion());
        for (int i = 0; i < 922; ++i) {
            db.addEntry(QDate(2024, 3, 2), "LUZ", -mayor, "BANCO", "recibo");
            db.addEntry(QDate(2024, 3, 2), "VENTA", mayor, "BANCO", "venta");
        }
        db.addEntry(QDate(2024, 3, 3), "VENTA", mayor, "BANCO", "venta");
        tx.Commit();
    }
    for (bool alternativa : {false, true}) {
        SCOPED_TRACE(alternativa);
        db.session.pesetas(alternativa);
        ASSERT_TRUE(FrmApuntes::VerApuntes());
        FrmApuntes& w = FrmApuntes::instance();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.lblIngresos->text(), QString::fromUtf8("más de 922.337.203.685.477,58 €"));
        EXPECT_EQ(w.lblGastos->text(), QString::fromUtf8("menos de -922.337.203.685.477,58 €"));
        EXPECT_EQ(w.lblSaldos->text(), QString::fromUtf8("0,00 €"));
        totalesEnteros(w);
        // The window cannot be made narrower than the totals.
        w.resize(w.minimumWidth(), w.height());
        QCoreApplication::processEvents();
        totalesEnteros(w);
        FrmApuntes::unload();
    }
}
