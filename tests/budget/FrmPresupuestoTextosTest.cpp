// The budget window shows its texts whole at the size it opens with: the longest description and
// the widest amount the program admits.

#include "BudgetFixture.h"
#include "Regional.h"
#include "budget/FrmPresupuesto.h"
#include "data/db/DataRules.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

namespace {

// Whether the box shows its whole text, measured with its font against the room its frame and
// margins leave.
bool entero(const QLineEdit* caja) {
    const int marco = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, caja);
    return caja->fontMetrics().horizontalAdvance(caja->text()) <= caja->width() - 2 * marco - 4;
}

}  // namespace

TEST_F(BudgetTest, DescriptionsAndLargeAmountsAreShownWhole) {
    const QString larga = QString::fromUtf8("Compras de supermercado y alimentación de la casa");
    addConcept("COMIDA", "GASTO", "Comida");
    addConcept("SUPER", "GASTO", larga);
    addConcept("NOMINA", "INGRESO", QString::fromUtf8("Nómina"));
    FrmPresupuesto& w = *new FrmPresupuesto();  // let go by the fixture
    w.show();
    QApplication::processEvents();
    w.CmbConceptos->setCurrentIndex(1);
    ASSERT_EQ(w.TxtDescripcion->text(), larga + " ");
    EXPECT_TRUE(entero(w.TxtDescripcion));
    EXPECT_EQ(w.TxtDescripcion->cursorPosition(), 0);
    // ... inside the window, not cut by its edge.
    EXPECT_LE(w.TxtDescripcion->mapTo(&w, QPoint(w.TxtDescripcion->width(), 0)).x(), w.width());
    w.CmbConceptos->setCurrentIndex(2);
    ASSERT_EQ(w.TxtTipoCon->text(), "INGRESO");
    EXPECT_TRUE(entero(w.TxtTipoCon));

    for (QLineEdit* caja : w.TxtMes) caja->setText(Regional::formatCurrency(-DataRules::ImporteMaximo));
    EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8("-999.999.999.999,99 €"));
    for (int i = 0; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(entero(w.TxtMes[i]));
    }
    // Still one fixed size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
}
