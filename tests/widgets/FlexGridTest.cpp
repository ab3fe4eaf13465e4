#include "VbError.h"
#include "widgets/FlexGrid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace {
// A grid of `rows` data rows and 4 columns: column 1 a name, 2 a date text, 3 an amount text.
void fill(FlexGrid& g, const QList<QStringList>& rows) {
    g.SetCols(4);
    g.SetRows(int(rows.size()) + 1);
    for (int c = 0; c < 4; ++c) g.SetColWidth(c, 1200);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) g.SetTextMatrix(r + 1, c + 1, rows[r][c]);
}

QStringList column(const FlexGrid& g, int c) {
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, c);
    return out;
}
}  // namespace

TEST(FlexGridTest, ShapeCellsAndWidths) {
    FlexGrid g;
    g.SetCols(12);
    g.SetRows(3);
    g.SetTextMatrix(0, 2, "Fecha");
    g.SetTextMatrix(2, 11, "CAJA");
    EXPECT_EQ(g.TextMatrix(0, 2), "Fecha");
    EXPECT_EQ(g.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Fecha");
    EXPECT_EQ(g.model()->rowCount(), 2);  // the header row is the view's header

    g.SetColWidth(1, 0);
    g.SetColWidth(2, 1170);
    EXPECT_EQ(g.ColWidth(2), 1170);
    EXPECT_TRUE(g.isColumnHidden(1));
    EXPECT_EQ(g.columnWidth(2), 78);

    // Growing keeps what the grid held; shrinking drops the rows past the end.
    g.SetRows(100000);
    EXPECT_EQ(g.TextMatrix(2, 11), "CAJA");
    EXPECT_EQ(g.ColWidth(2), 1170);
    EXPECT_TRUE(g.isColumnHidden(1));
    g.SetRows(2);
    EXPECT_THROW(g.TextMatrix(2, 11), VbError);
    g.SetCols(13);
    EXPECT_EQ(g.TextMatrix(0, 2), "Fecha");
}

TEST(FlexGridTest, CurrentCellAndSelection) {
    FlexGrid g;
    fill(g, {{"a"}, {"b"}, {"c"}, {"d"}});
    QSignalSpy rowCol(&g, &FlexGrid::RowColChange), sel(&g, &FlexGrid::SelChange);
    g.SetRow(2);
    g.SetRowSel(4);
    g.SetCol(1);
    g.SetColSel(3);
    EXPECT_EQ(rowCol.count(), 1);  // only the row moved (the column was 1 already)
    EXPECT_GE(sel.count(), 3);
    EXPECT_TRUE(g.IsSelected(3, 2));
    EXPECT_FALSE(g.IsSelected(1, 2));
    // Setting the current row or column collapses the selection to it.
    g.SetRow(3);
    EXPECT_EQ(g.RowSel(), 3);
    g.SetCol(2);
    EXPECT_EQ(g.ColSel(), 2);
    // Whole-row selection covers every column but the fixed one.
    g.SetSelectionMode(FlexGrid::flexSelectionByRow);
    EXPECT_TRUE(g.IsSelected(3, 3));
    EXPECT_FALSE(g.IsSelected(3, 0));
    EXPECT_THROW(g.SetRow(5), VbError);
}

TEST(FlexGridTest, ColoursWithSingleAndRepeatFill) {
    FlexGrid g;
    fill(g, {{"a"}, {"b"}, {"c"}});
    g.SetRow(1);
    g.SetCol(1);
    g.SetRowSel(3);
    g.SetColSel(3);
    g.SetCellForeColor(VbColor(0xFF));  // single: the current cell only
    EXPECT_EQ(g.CellForeColorAt(1, 1), QColor(255, 0, 0));
    EXPECT_FALSE(g.CellForeColorAt(2, 2).isValid());
    g.SetFillStyle(FlexGrid::flexFillRepeat);
    g.SetCellForeColor(VbColor(0xFF0000));  // repeat: the whole selection
    EXPECT_EQ(g.CellForeColorAt(3, 3), QColor(0, 0, 255));
    EXPECT_EQ(g.CellForeColorAt(1, 1), QColor(0, 0, 255));
    EXPECT_FALSE(g.CellForeColorAt(1, 0).isValid());
    EXPECT_EQ(VbColor(0x404080), QColor(0x80, 0x40, 0x40));
}

TEST(FlexGridTest, SortSettings) {
    FlexGrid g;
    const QList<QStringList> rows = {{"peras", "02/01/2024", "10,00 €"},
                                     {"Ñu", "10/12/2023", "-5,00 €"},
                                     {"árbol", "01/02/2024", "1.000,00 €"},
                                     {"Manzana", "", "2,50 €"}};
    struct Case {
        int col;
        int code;
        QStringList expected;
    } cases[] = {
        {1, FlexGrid::flexSortGenericAscending, {"árbol", "Manzana", "Ñu", "peras"}},
        {1, FlexGrid::flexSortGenericDescending, {"peras", "Ñu", "Manzana", "árbol"}},
        {3, FlexGrid::flexSortNumericAscending, {"-5,00 €", "2,50 €", "10,00 €", "1.000,00 €"}},
        {3, FlexGrid::flexSortNumericDescending, {"1.000,00 €", "10,00 €", "2,50 €", "-5,00 €"}},
        // Generic order on amount text is the text's order.
        {3, FlexGrid::flexSortGenericAscending, {"-5,00 €", "1.000,00 €", "10,00 €", "2,50 €"}},
    };
    for (const Case& c : cases) {
        fill(g, rows);
        g.SetRowData(1, 11);
        g.SetCol(c.col);
        g.SetRow(1);
        g.SetRowSel(g.Rows() - 1);
        g.SetSort(c.code);
        EXPECT_EQ(column(g, c.col), c.expected) << c.col << " " << c.code;
        // Whole rows move, row data included.
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextMatrix(r, 1) == "peras") {
                EXPECT_EQ(g.RowData(r), 11);
            }
        }
    }
    try {
        g.SetSort(7);
        FAIL() << "sort code 7 accepted";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::InvalidPropertyValue);
    }
}

TEST(FlexGridTest, SortKeysOrderByValueUnderEverySetting) {
    FlexGrid g;
    // Dates as text sort wrongly; their keys (day numbers) sort right under both settings.
    fill(g, {{"x", "02/01/2024"}, {"y", "10/12/2023"}, {"z", "01/02/2024"}});
    const QDate dates[] = {QDate(2024, 1, 2), QDate(2023, 12, 10), QDate(2024, 2, 1)};
    for (int r = 1; r <= 3; ++r) g.SetSortKey(r, 2, dates[r - 1].toJulianDay());
    for (int code : {1, 3}) {
        g.SetCol(2);
        g.SetRow(1);
        g.SetRowSel(3);
        g.SetSort(code);
        EXPECT_EQ(column(g, 2), (QStringList{"10/12/2023", "02/01/2024", "01/02/2024"})) << code;
        EXPECT_EQ(g.SortKey(1, 2), QDate(2023, 12, 10).toJulianDay());
    }
    g.SetCol(2);
    g.SetRow(1);
    g.SetRowSel(3);
    g.SetSort(2);
    EXPECT_EQ(column(g, 1), (QStringList{"z", "x", "y"}));
}

TEST(FlexGridTest, MouseSelectsWholeRowsAndReportsTwips) {
    FlexGrid g;
    g.resize(400, 300);
    g.SetSelectionMode(FlexGrid::flexSelectionByRow);
    fill(g, {{"a"}, {"b"}, {"c"}, {"d"}});
    g.show();
    QSignalSpy moves(&g, &FlexGrid::MouseMove), ups(&g, &FlexGrid::MouseUp);
    const QRect r2 = g.visualRect(g.model()->index(1, 2)), r4 = g.visualRect(g.model()->index(3, 2));
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, r2.center());
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.ColSel(), 3);
    QMouseEvent drag(QEvent::MouseMove, r4.center(), g.viewport()->mapToGlobal(r4.center()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &drag);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.RowSel(), 4);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, r4.center());
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0][2].toInt(), (r4.center().x() + g.viewport()->x()) * 15);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(g.MouseRow(), 4);
}

TEST(FlexGridTest, FormattedColumnsShowTheirKeys) {
    FlexGrid g;
    fill(g, {{"a"}, {"b"}, {"c"}});
    int calls = 0;
    g.SetColFormatter(3, [&](qint64 key) {
        ++calls;
        return QStringLiteral("<%1>").arg(key);
    });
    EXPECT_EQ(g.TextMatrix(1, 3), "");  // no keys yet: the texts set
    g.SetSortKey(1, 3, 30);
    g.SetSortKey(2, 3, FlexGrid::NoValue);
    g.SetSortKey(3, 3, -5);
    g.SetTextMatrix(2, 3, "nada");
    EXPECT_EQ(g.TextMatrix(1, 3), "<30>");
    EXPECT_EQ(g.TextMatrix(2, 3), "nada");
    EXPECT_EQ(g.model()->data(g.model()->index(2, 3)).toString(), "<-5>");
    // Sorting moves the keys, and the texts follow.
    g.SetCol(3);
    g.SetRow(1);
    g.SetRowSel(3);
    g.SetSort(FlexGrid::flexSortGenericAscending);
    EXPECT_EQ(column(g, 3), (QStringList{"nada", "<-5>", "<30>"}));
    EXPECT_EQ(column(g, 1), (QStringList{"b", "c", "a"}));
    EXPECT_GT(calls, 0);
}

// A column coloured by rule takes the colour of its key's sign; a cell's own colour comes first,
// and the colours follow their rows when the grid sorts.
TEST(FlexGridTest, ColumnColoursFollowTheKeysSign) {
    FlexGrid g;
    fill(g, {{"a"}, {"b"}, {"c"}, {"d"}});
    const QColor azul(0, 0, 255), rojo(255, 0, 0), marron(0x80, 0x40, 0x40);
    g.SetColForeColor(1, marron);
    g.SetColForeColor(3, azul, rojo);
    const FlexGrid::Clave claves[] = {30, -5, FlexGrid::NoValue, 0};
    g.SetColumnSortKeys(3, 1, 4, [&](int i) { return claves[i]; });
    EXPECT_EQ(g.CellForeColorAt(0, 1), QColor());  // the header row keeps the grid's colour
    EXPECT_EQ(g.CellForeColorAt(1, 2), QColor());  // a column without a rule too
    EXPECT_EQ(g.CellForeColorAt(4, 1), marron);
    // A key that is no number is no negative figure; nor is 0.
    const QColor esperados[] = {azul, rojo, azul, azul};
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(g.CellForeColorAt(r, 3), esperados[r - 1]) << r;
    EXPECT_EQ(g.model()->data(g.model()->index(1, 3), Qt::ForegroundRole).value<QColor>(), rojo);
    g.SetCellForeColorAt(2, 3, marron);
    EXPECT_EQ(g.CellForeColorAt(2, 3), marron);

    // Descending by the keys: 30, 0, -5, then the key that is no number (the lowest).
    g.SetCol(3);
    g.SetRow(1);
    g.SetRowSel(4);
    g.SetSort(FlexGrid::flexSortGenericDescending);
    EXPECT_EQ(column(g, 1), (QStringList{"a", "d", "b", "c"}));
    const QColor ordenados[] = {azul, azul, marron, azul};
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(g.CellForeColorAt(r, 3), ordenados[r - 1]) << r;
    g.SetForeColorRange(1, 0, 4, 3, QColor());
    EXPECT_EQ(g.CellForeColorAt(3, 3), rojo);  // its own colour gone, the rule's again
    g.SetColForeColor(3, QColor());
    EXPECT_EQ(g.CellForeColorAt(3, 3), QColor());
}

// A key is any whole number: the lowest 64-bit amount is a figure like any other, a sum beyond 64
// bits keeps every digit, and only NoValue marks a cell without value. A column that gets its
// first wide key keeps the keys it had, and its rows sort, colour and show by the whole keys.
TEST(FlexGridTest, KeysOfAnySizeAndCellsWithoutValue) {
    FlexGrid g;
    fill(g, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    const auto decimal = [](FlexGrid::Clave k) {
        QString t;
        const bool negativo = k < 0;
        unsigned __int128 u = negativo ? (unsigned __int128)(-(k + 1)) + 1 : (unsigned __int128)k;
        do {
            t.prepend(QChar('0' + int(u % 10)));
            u /= 10;
        } while (u != 0);
        return negativo ? "-" + t : t;
    };
    g.SetColFormatter(3, decimal);
    const QColor azul(0, 0, 255), rojo(255, 0, 0);
    g.SetColForeColor(3, azul, rojo);
    const qint64 minimo = std::numeric_limits<qint64>::min();
    g.SetColumnSortKeys(3, 1, 5, [&](int i) { return FlexGrid::Clave(i == 0 ? minimo : 10 * i); });
    g.SetTextMatrix(3, 3, "sin importe");
    g.SetSortKey(3, 3, FlexGrid::NoValue);
    const FlexGrid::Clave ancha = (FlexGrid::Clave(1) << 64) + 5, negativaAncha = -(FlexGrid::Clave(1) << 70);
    g.SetSortKey(4, 3, ancha);
    g.SetSortKey(5, 3, negativaAncha);
    EXPECT_EQ(column(g, 3), (QStringList{"-9223372036854775808", "10", "sin importe", "18446744073709551621", "-1180591620717411303424"}));
    EXPECT_TRUE(g.SortKey(1, 3) == minimo);
    EXPECT_TRUE(g.SortKey(2, 3) == 10);
    EXPECT_TRUE(g.SortKey(4, 3) == ancha);
    const QColor colores[] = {rojo, azul, azul, azul, rojo};
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(g.CellForeColorAt(r, 3), colores[r - 1]) << r;

    // Ascending: the cell without value first, then the keys in their whole order.
    g.SetCol(3);
    g.SetRow(1);
    g.SetRowSel(5);
    g.SetSort(FlexGrid::flexSortGenericAscending);
    EXPECT_EQ(column(g, 1), (QStringList{"c", "e", "a", "b", "d"}));
    EXPECT_EQ(column(g, 3), (QStringList{"sin importe", "-1180591620717411303424", "-9223372036854775808", "10", "18446744073709551621"}));
    // The column widens to its widest figure, the wide ones included.
    g.SetColFitsValues(3, true);
    g.SetColWidth(3, 300);
    EXPECT_GE(g.columnWidth(3), g.fontMetrics().horizontalAdvance("-1180591620717411303424"));
}

// Two columns showing one figure hold its keys once; sorting moves them once and both follow,
// and a key changed afterwards in one leaves the other as it was.
TEST(FlexGridTest, CopiedKeysSortWithTheirRows) {
    FlexGrid g;
    fill(g, {{"a"}, {"b"}, {"c"}});
    const qint64 claves[] = {20, -10, 5};
    g.SetColumnSortKeys(2, 1, 3, [&](int i) { return claves[i]; });
    g.CopySortKeys(2, 3);
    g.SetColFormatter(3, [](qint64 k) { return QString::number(k); });
    EXPECT_EQ(column(g, 3), (QStringList{"20", "-10", "5"}));
    for (int pasada = 0; pasada < 2; ++pasada) {
        g.SetCol(2);
        g.SetRow(1);
        g.SetRowSel(3);
        g.SetSort(pasada == 0 ? FlexGrid::flexSortNumericAscending : FlexGrid::flexSortNumericDescending);
        const QStringList esperado = pasada == 0 ? QStringList{"-10", "5", "20"} : QStringList{"20", "5", "-10"};
        EXPECT_EQ(column(g, 3), esperado) << pasada;
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.SortKey(r, 2), g.SortKey(r, 3)) << pasada << " " << r;
    }
    EXPECT_EQ(column(g, 1), (QStringList{"a", "c", "b"}));
    g.SetSortKey(1, 3, 7);
    EXPECT_EQ(g.SortKey(1, 2), 20);
    EXPECT_EQ(g.TextMatrix(1, 3), "7");
    // Cleared and filled again, the columns get keys of their own.
    g.ClearSortKeys();
    EXPECT_FALSE(g.HasSortKeys(3));
    g.SetColumnSortKeys(2, 1, 3, [](int i) { return qint64(i); });
    g.SetColumnSortKeys(3, 1, 3, [](int i) { return qint64(100 + i); });
    EXPECT_EQ(g.SortKey(2, 2), 1);
    EXPECT_EQ(g.SortKey(2, 3), 101);
    g.CopySortKeys(1, 3);  // a column without keys gives none
    EXPECT_FALSE(g.HasSortKeys(3));
}

TEST(FlexGridTest, SourcedColumnsFollowTheirRowsData) {
    FlexGrid g;
    fill(g, {{"a"}, {"b"}, {"c"}});
    // The window's own values, found through each row's RowData.
    const QStringList valores{"pera", "Árbol", "manzana"};
    g.SetColSource(2, [&](qint64 i) { return i >= 0 && i < valores.size() ? valores[int(i)] : QString(); });
    for (int r = 1; r <= 3; ++r) g.SetRowData(r, r - 1);
    EXPECT_EQ(column(g, 2), valores);
    EXPECT_EQ(g.model()->data(g.model()->index(1, 2)).toString(), "Árbol");
    EXPECT_EQ(g.TextMatrix(0, 2), "");  // the header keeps its own text
    // Sorting by the sourced column compares its texts (collation order), and the rows' other
    // cells move with them.
    g.SetCol(2);
    g.SetRow(1);
    g.SetRowSel(3);
    g.SetSort(FlexGrid::flexSortGenericAscending);
    EXPECT_EQ(column(g, 2), (QStringList{"Árbol", "manzana", "pera"}));
    EXPECT_EQ(column(g, 1), (QStringList{"b", "c", "a"}));
    // A row whose RowData the source does not know shows what the source gives for it.
    g.SetRowData(3, 99);
    EXPECT_EQ(g.TextMatrix(3, 2), "");
    // Without its source the column shows its own texts again.
    g.SetColSource(2, {});
    EXPECT_EQ(column(g, 2), (QStringList{"", "", ""}));
}

// The fill column takes the width the other columns leave, so the columns always reach the grid's
// right edge; it never gets narrower than its own width, which ColWidth keeps reporting.
TEST(FlexGridTest, TheFillColumnTakesTheWidthThatIsLeft) {
    FlexGrid g;
    fill(g, {{"CAJA", "01/01/2024", "10"}});
    g.resize(600, 200);
    g.show();
    QApplication::processEvents();
    auto usado = [&] {
        int total = 0;
        for (int c = 0; c < g.Cols(); ++c)
            if (!g.isColumnHidden(c)) total += g.columnWidth(c);
        return total;
    };
    const int propio = 1200 / FlexGrid::TwipsPerPixel;
    EXPECT_LT(usado(), g.viewport()->width());  // a blank strip before

    g.SetFillCol(1);
    struct Paso {
        const char* que;
        std::function<void()> hacer;
    } pasos[] = {
        {"set", [] {}},
        {"a column hidden", [&] { g.SetColWidth(3, 0); }},
        {"wider grid", [&] { g.resize(900, 200); }},
        {"a column shown again", [&] { g.SetColWidth(3, 1200); }},
        {"a vertical scroll bar", [&] { g.SetRows(200); }},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        p.hacer();
        QApplication::processEvents();
        EXPECT_EQ(usado(), g.viewport()->width());
        EXPECT_GT(g.columnWidth(1), propio);
        EXPECT_EQ(g.ColWidth(1), 1200);  // its own width, as the window state saves it
    }
    // Narrower than the columns need: the fill column keeps its own width and the grid scrolls.
    g.resize(150, 200);
    QApplication::processEvents();
    EXPECT_EQ(g.columnWidth(1), propio);
    // No fill column any more: the column goes back to its own width.
    g.resize(900, 200);
    g.SetFillCol(-1);
    QApplication::processEvents();
    EXPECT_EQ(g.columnWidth(1), propio);
}
