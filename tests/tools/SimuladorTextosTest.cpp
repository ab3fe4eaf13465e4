// The loan schedule shows its headings whole at the size the simulator opens with: a heading too
// wide for its column breaks at its blanks into the lines the header row holds.

#include "TestEnvironment.h"
#include "data/loans/Prestamo.h"
#include "tools/frmSimulador.h"
#include "widgets/FlexGrid.h"
#include "widgets/KeyToolBar.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

TEST(SimuladorTextosTest, ScheduleHeadingsAreReadWhole) {
    TestEnvironment env;
    frmSimulador& w = frmSimulador::instance();
    frmSimulador::Mostrar();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto escribir = [&](int caja, const QString& texto) {
        QLineEdit* box = w.Caja[size_t(caja)];
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, texto);
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
    };
    escribir(Prestamo::CajaCredito, "1000");
    escribir(Prestamo::CajaPeriodoMax, "12");
    escribir(Prestamo::CajaPeriodoMin, "12");
    escribir(Prestamo::CajaInteresMax, "12");
    escribir(Prestamo::CajaInteresMin, "12");
    w.tbTop->Button("pagos")->trigger();
    FlexGrid* g = w.Cuadricula;
    // A desktop whose font is a little larger than the test's: the headings no longer fit on one line.
    QFont mayor = g->horizontalHeader()->font();
    mayor.setPointSizeF(mayor.pointSizeF() * 1.25);
    g->horizontalHeader()->setFont(mayor);
    g->SetRow(1);
    g->SetCol(1);
    w.tbTop->Button("amortizacion")->trigger();
    ASSERT_TRUE(w.MostrandoAmort);
    QApplication::processEvents();

    const QHeaderView* h = g->horizontalHeader();
    const QFontMetrics fm(h->font());
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        const QString mostrado = g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(QString(mostrado).replace('\n', ' '), g->TextMatrix(0, c));  // the text itself is kept
        const QStringList lineas = mostrado.split('\n');
        for (const QString& l : lineas) EXPECT_LE(fm.horizontalAdvance(l), g->columnWidth(c) - 8) << l.toStdString();
        EXPECT_LE(int(lineas.size()) * fm.height(), h->height());
    }
    EXPECT_EQ(g->TextMatrix(0, 3), "Capital pendiente");
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
