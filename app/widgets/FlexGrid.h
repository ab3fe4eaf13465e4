#pragma once
// FlexGrid: the grid of the browse windows (and of the loan simulator). A table of texts addressed
// as the program addresses it: row 0 is the fixed header row, column 0 a narrow fixed column, data
// rows are 1 to Rows() - 1. Sizes are in twips (15 twips = 1 pixel), colours in the program's
// &HBBGGRR values. The current cell (Row, Col) and the selection corner (RowSel, ColSel) are kept
// here, not in Qt's selection model, because the program reads and writes them directly.
//
// The cells live in a vector of strings per column behind a lean model; texts, colours and sort
// keys are kept only where they are set. Columns may instead be drawn from sort keys or from the
// window's own values (formatters and sources), so that a grid of 100,000 rows holds no text for
// them.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QTableView>
#include <QVector>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

class FlexGrid;

// A colour written as the program writes them: &HBBGGRR (blue-green-red).
inline QColor VbColor(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(FlexGrid* grid);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void reset() {
        beginResetModel();
        endResetModel();
    }
    void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol);
    void headerChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

private:
    FlexGrid* m_grid;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    enum FillStyleSetting { flexFillSingle = 0, flexFillRepeat = 1 };
    enum SelectionModeSetting { flexSelectionFree = 0, flexSelectionByRow = 1 };
    enum ScrollBarsSetting { flexScrollBarNone = 0, flexScrollBarHorizontal = 1, flexScrollBarVertical = 2, flexScrollBarBoth = 3 };
    enum AlignmentSetting { flexAlignLeftCenter = 1, flexAlignCenterCenter = 4, flexAlignRightCenter = 7, flexAlignGeneral = 9 };
    enum HighLightSetting { flexHighlightNever = 0, flexHighlightAlways = 1, flexHighlightWithFocus = 2 };
    enum SortSetting {
        flexSortNone = 0,
        flexSortGenericAscending = 1,
        flexSortGenericDescending = 2,
        flexSortNumericAscending = 3,
        flexSortNumericDescending = 4
    };
    static constexpr int TwipsPerPixel = 15;

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // ---- Shape ----
    int Rows() const { return m_rows; }
    void SetRows(int rows);
    int Cols() const { return m_cols; }
    void SetCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int fixedRows);  // 0 or 1
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int fixedCols);  // 0 or 1

    // ---- Cells ----
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // The text of the current cell.
    QString Text() const { return TextMatrix(m_row, m_col); }
    // Text colour of one cell (an invalid colour means the grid's own).
    QColor CellForeColorAt(int row, int col) const;
    void SetCellForeColorAt(int row, int col, const QColor& color);
    // Colours every cell of a block at once.
    void SetForeColorRange(int row1, int col1, int row2, int col2, const QColor& color);
    // The current cell's colour; with FillStyle repeat, every cell between (Row, Col) and
    // (RowSel, ColSel).
    void SetCellForeColor(const QColor& color);
    // The colour of a column's data cells that have none of their own: `color`, or `negative`
    // (when valid) where the cell's sort key is below 0 (a cell without value takes `color`). The colour follows the key, so it moves with
    // its row when the grid sorts, and a fill of many rows colours none of them one by one. An invalid `color` removes the rule.
    void SetColForeColor(int col, const QColor& color, const QColor& negative = QColor());
    int FillStyle() const { return m_fillStyle; }
    void SetFillStyle(int style) { m_fillStyle = style; }
    // A number kept with each row; it moves with its row when the grid sorts.
    qint64 RowData(int row) const;
    void SetRowData(int row, qint64 value);
    // The value that sorting compares for a cell instead of its text (a date as its day number,
    // an amount in ten-thousandths, a sum of amounts however large). A column with keys sorts by
    // them under every sort setting. A key is a whole number beyond 64 bits: any amount or sum of
    // amounts is one, and NoValue, which none of them can be, marks a cell without value. A column
    // keeps 64 bits a key until one of its keys needs more.
    using Clave = __int128;
    static constexpr Clave NoValue = -(Clave(1) << 100);
    void SetSortKey(int row, int col, Clave key);
    // The keys of `count` cells of a column from `firstRow` down, copied from `keys`: a whole
    // column of a large table at once.
    void SetColumnSortKeys(int col, int firstRow, int count, const qint64* keys);
    // The same, `key(i)` for the i-th.
    template <typename Key>
    requires std::is_invocable_r_v<Clave, Key&, int>
    void SetColumnSortKeys(int col, int firstRow, int count, Key&& key) {
        if (count <= 0) return;
        Claves& destino = keysToWrite(col, firstRow, count);
        qint64* bajas = destino.bajas.data();
        for (int i = 0; i < count; ++i) {
            const Clave k = key(i);
            if (destino.altas.isEmpty() && Clave(qint64(k)) == k) bajas[firstRow + i] = qint64(k);
            else destino.Poner(firstRow + i, k);
        }
    }
    // Column `col` takes the keys of column `from` (both hold them once until one of them
    // changes): two columns that show one figure in two ways.
    void CopySortKeys(int from, int col);
    bool HasSortKeys(int col) const { return m_keys.contains(col); }
    // The key of a cell: 0 in a column without keys.
    Clave SortKey(int row, int col) const;
    // Removes every key. Their room is kept for the next keys of the same length, so that a large
    // table shown again and again does not take and give back its memory each time.
    void ClearSortKeys();
    // Empties the text of every cell below the first row (as SetTextMatrix with an empty text on
    // each, at once).
    void ClearDataTexts();
    // A column whose cells are shown from their sort keys: the text of such a cell is the
    // formatter's text for its key, worked out only when the cell is read or drawn, so that a
    // fill of many rows formats only what is looked at. A cell without value (or a column
    // without keys) shows the text set for it.
    using CellFormatter = std::function<QString(Clave key)>;
    void SetColFormatter(int col, CellFormatter formatter);
    // The key a cell is drawn from: that of a data cell of a column shown from its keys, when the
    // cell has a value; none for any other cell (its text is all it holds).
    std::optional<Clave> ShownKey(int row, int col) const;
    // A column whose data cells are drawn from values the window keeps apart: the text of such a
    // cell is the source's text for its row's RowData, worked out only when the cell is read or
    // drawn, so a fill of many rows makes no string for them. The column keeps no text of its own
    // below the header; sorting and finding read the source's texts.
    using CellSource = std::function<QString(qint64 rowData)>;
    void SetColSource(int col, CellSource source);
    // A column shown from its sort keys (amounts) that is never narrower than its widest value:
    // when the grid is drawn again after a fill and when the column is given a width, it widens
    // to the text of its largest and of its smallest value. The user may widen it further.
    void SetColFitsValues(int col, bool on);

    // The picture of the current cell (a null picture removes it). A header cell shows it beside
    // its text; the texts of header cells may hold line breaks (CR LF), shown as two lines.
    QPixmap CellPicture() const;
    void SetCellPicture(const QPixmap& picture);
    QPixmap CellPictureAt(int row, int col) const;

    // ---- Columns ----
    int ColWidth(int col) const;  // twips; 0 means hidden
    // The least width (twips) that shows a column's heading whole, broken into lines at its blanks
    // as the header breaks it: its widest word and the header's margins; 0 for an empty heading.
    int HeadingWidth(int col) const;
    void SetColWidth(int col, int twips);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    // Alignment of a column's header cell (row 0).
    int ColAlignmentFixed(int col) const;
    void SetColAlignmentFixed(int col, int alignment);
    // The column that takes the width the others leave, so that no blank strip stands beside the
    // last column; it is never drawn narrower than its own width, which ColWidth keeps reporting
    // (and the window state saves). -1: none.
    int FillCol() const { return m_fillCol; }
    void SetFillCol(int col);

    // ---- Current cell, selection and scrolling ----
    int Row() const { return m_row; }
    void SetRow(int row);  // also moves RowSel to the new row
    int Col() const { return m_col; }
    void SetCol(int col);  // also moves ColSel to the new column
    int RowSel() const { return m_rowSel; }
    void SetRowSel(int row);
    int ColSel() const { return m_colSel; }
    void SetColSel(int col);
    bool IsSelected(int row, int col) const;
    int TopRow() const;
    void SetTopRow(int row);
    // True when the whole of data row `row` lies in the grid's view.
    bool RowIsVisible(int row) const;
    // Scrolls the least that brings data row `row` wholly into view (nothing moves when it is in
    // view already). A grid not shown yet brings its current row into view when it is shown.
    void EnsureRowVisible(int row);
    int SelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(int mode);
    void SetScrollBars(int setting);
    void SetScrollTrack(bool on);

    // ---- Geometry in twips ----
    int RowHeight(int row) const;
    // Row 0 is the header row; the data rows all share one height.
    void SetRowHeight(int row, int twips);
    void SetDataRowHeight(int twips);
    int Height() const { return height() * TwipsPerPixel; }
    int Width() const { return width() * TwipsPerPixel; }
    // The cell under the mouse at its last move or click (row 0 over the header).
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }
    // True while the grid handles the user's mouse or keys (a SelChange then comes from the user).
    bool UserSelecting() const { return m_userAction; }

    // ---- Drawing and sorting ----
    // When the selection is drawn: never, always, or only while the grid has the focus.
    int HighLight() const { return m_highLight; }
    void SetHighLight(int setting);
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);
    // Sorts the rows from Row to RowSel by the columns Col to ColSel. Codes 1 to 4 (generic or
    // numeric, ascending or descending); any other code is refused with error 380.
    void SetSort(int code);

signals:
    void RowColChange();
    void SelChange();
    void Click();
    void DblClick();
    // Mouse position in twips inside the grid.
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    friend class FlexGridModel;
    int index(int row, int col) const { return row * m_cols + col; }
    bool showsSelection() const;
    QString cellText(int row, int col) const;
    std::optional<Clave> valueKey(int row, int col) const;  // the cell's key, when it has a value
    QString headerLines(int col, const QString& text) const;
    const QString& rawText(int row, int col) const;
    void setRawText(int row, int col, QString text);
    bool valid(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    void checkCell(int row, int col) const;
    // The keys of a column: the low 64 bits of each, and the high ones only once a key of the
    // column needs them (empty until then).
    struct Claves {
        QVector<qint64> bajas;
        QVector<qint64> altas;
        Clave Valor(int row) const { return altas.isEmpty() ? Clave(bajas[row]) : (Clave(altas[row]) << 64) | Clave(quint64(bajas[row])); }
        void Poner(int row, Clave key);
        void Resize(int rows);
    };
    // The keys of a column, to be written from `firstRow`, `count` of them (the column gets keys,
    // all 0, when it has none).
    Claves& keysToWrite(int col, int firstRow, int count);
    QColor colorOf(int row, int col) const;
    void resizeCells(int rows, int cols);
    void applyColumns();
    void fitFillCol();
    void selectionChanged(int oldTop, int oldBottom);
    void cellAt(const QPoint& viewportPos, int& row, int& col) const;
    void userMoveTo(int row, bool extend);
    int dataRowToModel(int row) const { return row - m_fixedRows; }
    static int buttonsOf(const QMouseEvent* event);
    static int shiftOf(Qt::KeyboardModifiers mods);

    FlexGridModel* m_model;
    int m_rows = 2, m_cols = 2, m_fixedRows = 1, m_fixedCols = 1;
    // Texts by column: row 0 apart, and the data rows (1 to Rows() - 1) of each column in a vector
    // made on the column's first text, so a column drawn from keys or a source costs no string.
    QVector<QString> m_row0;
    QVector<QVector<QString>> m_texts;
    QVector<quint32> m_colors;  // 0: not set; otherwise 0xFFrrggbb
    struct ColorRule {
        quint32 color;
        quint32 negative;  // 0: the same as color
    };
    QHash<int, ColorRule> m_colColors;
    QVector<qint64> m_rowData;
    QHash<int, Claves> m_keys;
    QVector<QVector<qint64>> m_spareKeys;  // room of cleared keys, for the next ones
    Claves newKeys();                      // a column of keys, all 0
    QHash<int, CellFormatter> m_formatters;
    QVector<int> m_fitCols;
    void fitValues(int col);
    QHash<int, CellSource> m_sources;
    QVector<int> m_widths;  // twips
    QVector<int> m_alignments;
    QVector<int> m_fixedAlignments;
    QHash<qint64, QPixmap> m_pictures;  // by index(row, col)
    int m_highLight = flexHighlightAlways;
    bool m_dataRowHeightSet = false;
    int m_row = 1, m_col = 1, m_rowSel = 1, m_colSel = 1;
    int m_fillStyle = flexFillSingle;
    int m_selectionMode = flexSelectionFree;
    int m_mouseRow = 0, m_mouseCol = 0;
    bool m_redraw = true;
    bool m_dragging = false;
    bool m_userAction = false;
    bool m_applyingWidths = false;
    int m_fillCol = -1;
    bool m_fitting = false;
    int m_pendingTopRow = -1;  // asked for before the grid could scroll (not shown yet)
};
