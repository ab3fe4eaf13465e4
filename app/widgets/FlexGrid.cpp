/*
 * Implements a table control on a Qt table view, addressed by grid row and column, with at most
 * one fixed row drawn as the horizontal header and at most one fixed column. The grid keeps its
 * own cell store, most of it allocated on first use: header texts, per-column text vectors, a
 * row-major colour table, pictures keyed by cell index, row data and per-column sort keys.
 * FlexGridModel only reads that store, shifting rows by the fixed rows, and each setter tells it
 * which cells changed unless redraw is off. Widths live in twips; mouse and keys move the
 * selection through the same setters.
 */
#include "FlexGrid.h"

#include "Regional.h"
#include "VbError.h"
#include "data/program/OrdenEspanol.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numeric>

// ---- Model -------------------------------------------------------------------------------------

FlexGridModel::FlexGridModel(FlexGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

// Data rows only, since the fixed row is the horizontal header: with 10 grid rows and one fixed
// row the view sees 9 rows, and never fewer than 0.
int FlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, m_grid->m_rows - m_grid->m_fixedRows);
}

int FlexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid->m_cols; }

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    const FlexGrid& g = *m_grid;
    // Model row 0 is grid row m_fixedRows, so with one fixed row model row 4 reads grid row 5.
    const int row = index.row() + g.m_fixedRows, col = index.column();
    if (!index.isValid() || !g.valid(row, col)) return {};
    // Cells in the fixed column take the button colour and are never highlighted.
    const bool fixed = col < g.m_fixedCols;
    // Asked only for the colours: the view asks every role of every cell at each paint.
    auto highlighted = [&] { return !fixed && g.IsSelected(row, col) && g.showsSelection(); };
    switch (role) {
        case Qt::DisplayRole:
            return g.cellText(row, col);
        case Qt::DecorationRole:
            // Pictures are looked up only once some cell has one.
            if (g.m_pictures.isEmpty()) return {};
            return g.m_pictures.value(g.index(row, col));
        case Qt::TextAlignmentRole: {
            // Any alignment other than the two named ones draws left-aligned and vertically
            // centred.
            switch (g.m_alignments[col]) {
                case FlexGrid::flexAlignCenterCenter:
                    return int(Qt::AlignCenter);
                case FlexGrid::flexAlignRightCenter:
                    return int(Qt::AlignRight | Qt::AlignVCenter);
                default:
                    return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        case Qt::ForegroundRole: {
            // A highlighted cell takes the palette's highlighted text colour over any colour set
            // for it; otherwise an invalid colour leaves the view's default.
            if (highlighted()) return g.palette().brush(QPalette::HighlightedText);
            const QColor c = g.colorOf(row, col);
            if (c.isValid()) return c;
            return {};
        }
        case Qt::BackgroundRole:
            if (fixed) return g.palette().brush(QPalette::Button);
            if (highlighted()) return g.palette().brush(QPalette::Highlight);
            return {};
        default:
            return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal header of a grid with a fixed row is served from the grid; every other
    // request goes to the base class.
    if (orientation != Qt::Horizontal || m_grid->m_fixedRows == 0 || section < 0 || section >= m_grid->m_cols)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
        case Qt::DisplayRole: {
            // A header of two lines is written with CR LF; the header draws LF alone as the break.
            QString text = m_grid->rawText(0, section);
            // Example: "Saldo\r\nfinal" becomes "Saldo\nfinal", and a lone CR also becomes LF;
            // only text without any CR is broken at its blanks by headerLines.
            if (text.contains(QLatin1Char('\r')))
                text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            else if (text.contains(QLatin1Char(' '))) text = m_grid->headerLines(section, text);
            return text;
        }
        case Qt::TextAlignmentRole:
            // The header has its own alignment table, separate from the data cells' alignments.
            switch (m_grid->m_fixedAlignments[section]) {
                case FlexGrid::flexAlignCenterCenter:
                    return int(Qt::AlignCenter);
                case FlexGrid::flexAlignRightCenter:
                    return int(Qt::AlignRight | Qt::AlignVCenter);
                default:
                    return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
        default:
            return QAbstractTableModel::headerData(section, orientation, role);
    }
}

// A header too narrow for its text on one line breaks it at its blanks, when the header row is
// tall enough for the lines (the loan schedule's "Capital pendiente").
QString FlexGrid::headerLines(int col, const QString& text) const {
    const QHeaderView* h = horizontalHeader();
    const QFontMetrics fm(h->font());
    // The room is the column width less the header's margin on each side and 2 more pixels, the
    // same allowance HeadingWidth adds back.
    const int room = columnWidth(col) - 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) - 2;
    if (fm.horizontalAdvance(text) <= room) return text;
    QStringList lines;
    QString line;
    // Words join the current line while it fits; a word wider than the room still starts a line of
    // its own rather than being split.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > room) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines << line;
    // One line, or more lines than the header's height holds, keeps the text unbroken: with a
    // 20-pixel header and 16-pixel lines, two lines need 32 pixels and are refused.
    if (lines.size() < 2 || lines.size() * fm.height() > h->height()) return text;
    return lines.join(QLatin1Char('\n'));
}

void FlexGridModel::cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) {
    // Grid rows become model rows; a range lying wholly in the fixed row ends empty (rows 0 to 0
    // with one fixed row give 0 to −1) and nothing is signalled, since header changes go through
    // headerChanged.
    firstRow = std::max(firstRow - m_grid->m_fixedRows, 0);
    lastRow -= m_grid->m_fixedRows;
    if (lastRow < firstRow || lastCol < firstCol) return;
    emit dataChanged(createIndex(firstRow, firstCol), createIndex(lastRow, lastCol));
}

// ---- Header row ----------------------------------------------------------------------------------

namespace {
// The header row draws a cell's picture at its own size in the cell's top left corner (an icon of
// the style's size would shrink it).
class FlexHeader : public QHeaderView {
public:
    // The grid is kept to read its column count and its row 0 pictures while painting.
    explicit FlexHeader(FlexGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        // The picture is drawn over the finished section, clipped to it so it cannot spill into
        // its neighbours.
        QHeaderView::paintSection(painter, rect, logicalIndex);
        if (logicalIndex < 0 || logicalIndex >= m_grid->Cols()) return;
        const QPixmap picture = m_grid->CellPictureAt(0, logicalIndex);
        if (picture.isNull()) return;
        painter->save();
        painter->setClipRect(rect);
        painter->drawPixmap(rect.topLeft(), picture);
        painter->restore();
    }

private:
    FlexGrid* m_grid;
};
}  // namespace

// ---- Grid --------------------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this)) {
    // Sizes the cell store to the starting row and column counts before the model is attached, so
    // the model's first counts read vectors of matching size.
    resizeCells(m_rows, m_cols);
    setHorizontalHeader(new FlexHeader(this));
    setModel(m_model);
    // The view's own selection stays off: highlighting comes from the model's colours, worked out
    // from the grid's current row and selection end.
    QTableView::setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Data rows are as high as the font plus 4 pixels until SetDataRowHeight sets a height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The filter on the header's viewport records the mouse position over the fixed row and takes
    // its double-clicks (see eventFilter).
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // Widths the grid sets itself are flagged by m_applyingWidths and skipped, so only a
        // user's drag is stored back into m_widths, in twips.
        if (m_applyingWidths || col < 0 || col >= m_cols) return;
        // The user dragged a column border.
        if (!isColumnHidden(col)) m_widths[col] = size * TwipsPerPixel;
        fitFillCol();
    });
    applyColumns();
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::checkCell(int row, int col) const {
    // Every public accessor checks its cell this way: an out-of-range row or column raises a
    // subscript error instead of reading past the vectors.
    if (!valid(row, col)) throw VbError(ErrNum::SubscriptOutOfRange, QStringLiteral("La celda no existe en la rejilla."));
}

void FlexGrid::resizeCells(int rows, int cols) {
    // The old counts are kept because colours and pictures are stored by row × column index and
    // must be re-laid when the column count changes.
    const int oldRows = m_rows, oldCols = m_cols;
    m_row0.resize(cols);
    // Zero rows also clears the header texts.
    if (rows == 0) m_row0.fill(QString());
    m_texts.resize(cols);
    for (auto& texts : m_texts)
        if (!texts.isEmpty()) texts.resize(std::max(rows - 1, 0));
    if (cols == oldCols) {
        // Same column count: the colour table is row-major, so a plain resize keeps every
        // surviving cell in place.
        if (!m_colors.isEmpty()) m_colors.resize(qsizetype(rows) * cols);
    } else {
        // A new column count re-lays the table: cell (r, c) moves from r × oldCols + c to r × cols
        // + c for the rows and columns both sizes share. Example: 3 to 4 columns moves cell (2, 1)
        // from 7 to 9.
        QVector<quint32> colors(m_colors.isEmpty() ? 0 : qsizetype(rows) * cols);
        for (int r = 0; r < std::min(rows, oldRows) && !colors.isEmpty(); ++r)
            for (int c = 0; c < std::min(cols, oldCols); ++c) colors[qsizetype(r) * cols + c] = m_colors[qsizetype(r) * oldCols + c];
        m_colors = std::move(colors);
        // Keys, formatters, text sources and colour rules of removed columns are dropped.
        for (auto it = m_keys.begin(); it != m_keys.end();) it = it.key() >= cols ? m_keys.erase(it) : std::next(it);
        for (auto it = m_formatters.begin(); it != m_formatters.end();) it = it.key() >= cols ? m_formatters.erase(it) : std::next(it);
        for (auto it = m_sources.begin(); it != m_sources.end();) it = it.key() >= cols ? m_sources.erase(it) : std::next(it);
        for (auto it = m_colColors.begin(); it != m_colColors.end();) it = it.key() >= cols ? m_colColors.erase(it) : std::next(it);
    }
    // Columns past the known widths are new and get the default width further down; existing
    // widths are kept.
    const int knownCols = int(m_widths.size());
    m_widths.resize(cols, 0);
    m_alignments.resize(cols, flexAlignGeneral);
    m_fixedAlignments.resize(cols, flexAlignGeneral);
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        // Pictures outside the new size are dropped first, their keys still decoded with the old
        // column count; the survivors are then re-keyed with the new one.
        const qint64 r = it.key() / oldCols, c = it.key() % oldCols;
        it = (r >= rows || c >= cols) ? m_pictures.erase(it) : std::next(it);
    }
    if (cols != oldCols && !m_pictures.isEmpty()) {
        QHash<qint64, QPixmap> moved;
        for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
            moved.insert((it.key() / oldCols) * cols + it.key() % oldCols, it.value());
        m_pictures = std::move(moved);
    }
    for (int c = knownCols; c < cols; ++c) m_widths[c] = 960;  // a new column's default width
    m_rowData.resize(rows, 0);
    for (auto& keys : m_keys) keys.Resize(rows);
    m_rows = rows;
    m_cols = cols;
    // A pending top row beyond the new rows is forgotten.
    if (m_pendingTopRow >= rows) m_pendingTopRow = -1;
    auto clamp = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    // Cursor and selection ends are clamped into range; with 0 rows the clamp gives 0, since
    // max(0, min(v, −1)) is 0.
    m_row = clamp(m_row, 0, rows - 1);
    m_rowSel = clamp(m_rowSel, 0, rows - 1);
    m_col = clamp(m_col, 0, cols - 1);
    m_colSel = clamp(m_colSel, 0, cols - 1);
}

void FlexGrid::SetRows(int rows) {
    if (rows < 0) throw VbError(ErrNum::InvalidPropertyValue);
    // An equal count does nothing, so repeating an assignment leaves the model and view untouched.
    if (rows == m_rows) return;
    resizeCells(rows, m_cols);
    // The model is reset because its row count changed, then column widths and visibility are
    // applied to the view again.
    m_model->reset();
    applyColumns();
}

void FlexGrid::SetCols(int cols) {
    if (cols < 0) throw VbError(ErrNum::InvalidPropertyValue);
    if (cols == m_cols) return;
    resizeCells(m_rows, cols);
    m_model->reset();
    applyColumns();
}

void FlexGrid::SetFixedRows(int fixedRows) {
    // Only 0 or 1 fixed rows; the fixed row is drawn as the horizontal header, so the header is
    // shown exactly when there is one.
    if (fixedRows < 0 || fixedRows > 1) throw VbError(ErrNum::InvalidPropertyValue);
    if (fixedRows == m_fixedRows) return;
    m_fixedRows = fixedRows;
    horizontalHeader()->setVisible(fixedRows == 1);
    m_model->reset();
    applyColumns();
}

void FlexGrid::SetFixedCols(int fixedCols) {
    if (fixedCols < 0 || fixedCols > 1) throw VbError(ErrNum::InvalidPropertyValue);
    // No reset is needed: the fixed column changes only colours and highlighting, so a repaint of
    // every cell is enough.
    m_fixedCols = fixedCols;
    if (m_redraw) m_model->cellsChanged(0, m_rows - 1, 0, m_cols - 1);
}

void FlexGrid::applyColumns() {
    // The flag keeps the sectionResized handler from storing these widths back as user drags.
    m_applyingWidths = true;
    for (int c = 0; c < m_cols; ++c) {
        // Widths are rounded from twips to pixels; one that rounds to 0 hides the column, and a
        // later nonzero width shows it again.
        const int px = int(std::lround(m_widths[c] / double(TwipsPerPixel)));
        setColumnHidden(c, px <= 0);
        if (px > 0) setColumnWidth(c, px);
    }
    m_applyingWidths = false;
    fitFillCol();
}

void FlexGrid::SetFillCol(int col) {
    if (col == m_fillCol) return;
    const int old = m_fillCol;
    m_fillCol = col;
    // The column that filled before goes back to its own width.
    if (old >= 0 && old < m_cols && !isColumnHidden(old)) {
        m_applyingWidths = true;
        setColumnWidth(old, int(std::lround(m_widths[old] / double(TwipsPerPixel))));
        m_applyingWidths = false;
    }
    fitFillCol();
}

void FlexGrid::fitFillCol() {
    // Only a visible fill column inside the grid is fitted; m_fitting makes a call arriving while
    // it is resizing return at once.
    if (m_fitting || m_fillCol < 0 || m_fillCol >= m_cols || isColumnHidden(m_fillCol)) return;
    m_fitting = true;
    int others = 0;
    for (int c = 0; c < m_cols; ++c)
        if (c != m_fillCol && !isColumnHidden(c)) others += columnWidth(c);
    const int own = int(std::lround(m_widths[m_fillCol] / double(TwipsPerPixel)));
    // The fill column takes the viewport width the visible others leave, but never less than its
    // own stored width: a 600-pixel viewport with others summing 450 and an own width of 100 gives
    // 150; if the others sum 550, it keeps 100.
    const int width = std::max(own, viewport()->width() - others);
    if (columnWidth(m_fillCol) != width) {
        m_applyingWidths = true;
        setColumnWidth(m_fillCol, width);
        m_applyingWidths = false;
    }
    m_fitting = false;
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitFillCol();
}

// Also when a scroll bar comes or goes and the viewport changes its width.
void FlexGrid::updateGeometries() {
    QTableView::updateGeometries();
    fitFillCol();
}

QString FlexGrid::TextMatrix(int row, int col) const {
    checkCell(row, col);
    return cellText(row, col);
}

QString FlexGrid::cellText(int row, int col) const {
    // Data cells follow a fixed precedence: a column source is given the row's data value; else a
    // formatter is given the row's sort key; else, or when that row has no key, the stored text
    // shows. The fixed row always shows its text.
    if (row >= m_fixedRows && !m_sources.isEmpty()) {
        const auto s = m_sources.constFind(col);
        if (s != m_sources.constEnd()) return (*s)(m_rowData[row]);
    }
    if (row >= m_fixedRows && !m_formatters.isEmpty()) {
        const auto f = m_formatters.constFind(col);
        if (f != m_formatters.constEnd())
            if (const std::optional<Clave> clave = valueKey(row, col)) return (*f)(*clave);
    }
    return rawText(row, col);
}

std::optional<FlexGrid::Clave> FlexGrid::valueKey(int row, int col) const {
    const auto k = m_keys.constFind(col);
    // A column with no keys, or a row whose key is NoValue, has nothing for the formatter to show.
    if (k == m_keys.constEnd()) return std::nullopt;
    const Clave clave = k->Valor(row);
    if (clave == NoValue) return std::nullopt;
    return clave;
}

std::optional<FlexGrid::Clave> FlexGrid::ShownKey(int row, int col) const {
    checkCell(row, col);
    // A key is reported only when it is what the cell shows: a data row of a formatted column that
    // has no source.
    if (row < m_fixedRows || m_sources.contains(col) || !m_formatters.contains(col)) return std::nullopt;
    return valueKey(row, col);
}

const QString& FlexGrid::rawText(int row, int col) const {
    // The static empty string lets a column with no texts return a reference that outlives the
    // call.
    static const QString none;
    // Row 0 lives in m_row0 whether or not it is fixed; data rows index their column's vector at
    // row − 1.
    if (row == 0) return m_row0[col];
    const QVector<QString>& texts = m_texts[col];
    return texts.isEmpty() ? none : texts[row - 1];
}

void FlexGrid::setRawText(int row, int col, QString text) {
    if (row == 0) {
        m_row0[col] = std::move(text);
        return;
    }
    QVector<QString>& texts = m_texts[col];
    if (texts.isEmpty()) {
        // A null string written into a column with no texts leaves it unallocated; any other text,
        // empty ones included, allocates all m_rows − 1 entries of the column.
        if (text.isNull()) return;  // what the column shows already
        texts.resize(m_rows - 1);
    }
    texts[row - 1] = std::move(text);
}

void FlexGrid::SetColFormatter(int col, CellFormatter formatter) {
    // Checking row 0 only validates the column; an empty function removes the formatter.
    checkCell(0, col);
    if (formatter) m_formatters.insert(col, std::move(formatter));
    else m_formatters.remove(col);
    if (m_redraw) m_model->cellsChanged(0, m_rows - 1, col, col);
}

void FlexGrid::SetColSource(int col, CellSource source) {
    checkCell(0, col);
    if (source) m_sources.insert(col, std::move(source));
    else m_sources.remove(col);
    if (m_redraw) m_model->cellsChanged(0, m_rows - 1, col, col);
}

void FlexGrid::ClearDataTexts() {
    // A column without texts shows each cell empty.
    for (QVector<QString>& texts : m_texts) texts.clear();
    // Row 0's texts stay, so only rows from 1 down are repainted.
    if (m_redraw && m_rows > 1 && m_cols > 0) m_model->cellsChanged(1, m_rows - 1, 0, m_cols - 1);
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    checkCell(row, col);
    setRawText(row, col, text);
    if (!m_redraw) return;
    // The fixed row is drawn by the header, so its changes refresh the header rather than the
    // cells.
    if (row < m_fixedRows) m_model->headerChanged();
    else m_model->cellsChanged(row, row, col, col);
}

QColor FlexGrid::CellForeColorAt(int row, int col) const {
    checkCell(row, col);
    return colorOf(row, col);
}

QColor FlexGrid::colorOf(int row, int col) const {
    // A stored 0 means no colour for the cell; it never collides with a real colour because stored
    // colours carry a full alpha byte, so black is stored as 0xFF000000.
    if (!m_colors.isEmpty())
        if (const quint32 c = m_colors[index(row, col)]) return QColor::fromRgb(c);
    // Without a cell colour, a data cell takes its column's rule, and the rule's negative colour
    // when the column's key for that row is below zero.
    if (row < m_fixedRows || m_colColors.isEmpty()) return {};
    const auto rule = m_colColors.constFind(col);
    if (rule == m_colColors.constEnd()) return {};
    if (rule->negative) {
        const auto keys = m_keys.constFind(col);
        if (keys != m_keys.constEnd()) {
            const Clave clave = keys->Valor(row);
            if (clave != NoValue && clave < 0) return QColor::fromRgb(rule->negative);
        }
    }
    return QColor::fromRgb(rule->color);
}

void FlexGrid::SetColForeColor(int col, const QColor& color, const QColor& negative) {
    checkCell(0, col);
    // Both colours are stored with full alpha, so a valid one is never 0; an invalid negative
    // colour stores 0, which turns the negative case off in colorOf.
    if (color.isValid()) m_colColors.insert(col, {color.rgb() | 0xFF000000u, negative.isValid() ? (negative.rgb() | 0xFF000000u) : 0u});
    else m_colColors.remove(col);
    if (m_redraw) m_model->cellsChanged(0, m_rows - 1, col, col);
}

void FlexGrid::SetCellForeColorAt(int row, int col, const QColor& color) { SetForeColorRange(row, col, row, col, color); }

void FlexGrid::SetForeColorRange(int row1, int col1, int row2, int col2, const QColor& color) {
    // Corners may come in either order and are put in order before checking, so (5, 3) to (2, 1)
    // covers rows 2 to 5 and columns 1 to 3.
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);
    checkCell(row1, col1);
    checkCell(row2, col2);
    // The colour table is allocated only when a real colour is first set; clearing colours on a
    // grid without a table does nothing.
    if (m_colors.isEmpty()) {
        if (!color.isValid()) return;
        m_colors.resize(qsizetype(m_rows) * m_cols);
    }
    const quint32 value = color.isValid() ? (color.rgb() | 0xFF000000u) : 0u;
    // Each row of the range is one contiguous run of col2 − col1 + 1 entries in the row-major
    // table; an invalid colour writes 0, clearing it.
    for (int r = row1; r <= row2; ++r) std::fill_n(m_colors.begin() + index(r, col1), col2 - col1 + 1, value);
    if (m_redraw) m_model->cellsChanged(row1, row2, col1, col2);
}

void FlexGrid::SetCellForeColor(const QColor& color) {
    // With flexFillRepeat the colour covers the rectangle from the current cell to the selection
    // end; otherwise only the current cell.
    if (m_fillStyle == flexFillRepeat) SetForeColorRange(m_row, m_col, m_rowSel, m_colSel, color);
    else SetForeColorRange(m_row, m_col, m_row, m_col, color);
}

qint64 FlexGrid::RowData(int row) const {
    // Row data exists for every row, the fixed one included; column 0 only serves to check the
    // row.
    checkCell(row, 0);
    return m_rowData[row];
}

void FlexGrid::SetRowData(int row, qint64 value) {
    checkCell(row, 0);
    m_rowData[row] = value;
}

void FlexGrid::Claves::Poner(int row, Clave key) {
    // The low 64 bits always go into bajas; the high ones are kept only once some key needs them.
    bajas[row] = qint64(key);
    const qint64 alta = qint64(key >> 64);
    if (altas.isEmpty()) {
        // Example: key −5 has high part −1 and low part −5, the sign extension of a 64-bit value,
        // so nothing more is stored; a key of 2^64 has high part 1 and low part 0, which creates
        // altas.
        if (alta == (bajas[row] < 0 ? -1 : 0)) return;  // fits in 64 bits, as every key so far
        altas.resize(bajas.size());
        // When altas is first created, each earlier row's high part is rebuilt from the sign of
        // its low part, since those keys all fitted in 64 bits.
        for (qsizetype r = 0; r < bajas.size(); ++r) altas[r] = bajas[r] < 0 ? -1 : 0;
    }
    altas[row] = alta;
}

void FlexGrid::Claves::Resize(int rows) {
    // New rows get key 0; altas, when present, grows with bajas so both keep one length.
    bajas.resize(rows, 0);
    if (!altas.isEmpty()) altas.resize(rows, 0);
}

void FlexGrid::SetSortKey(int row, int col, Clave key) {
    checkCell(row, col);
    auto it = m_keys.find(col);
    // A column gets its key vector with its first key; every other row starts at 0.
    if (it == m_keys.end()) it = m_keys.insert(col, newKeys());
    it->Poner(row, key);
}

FlexGrid::Claves FlexGrid::newKeys() {
    // Vectors kept by ClearSortKeys are reused while they still have the grid's row count; those
    // of another length are discarded on the way.
    while (!m_spareKeys.isEmpty()) {
        QVector<qint64> keys = m_spareKeys.takeLast();
        if (keys.size() != m_rows) continue;  // of another length: given back
        keys.fill(0);
        return {std::move(keys), {}};
    }
    return {QVector<qint64>(m_rows, 0), {}};
}

void FlexGrid::ClearSortKeys() {
    // Only the low parts are kept for reuse; the high parts go with the cleared columns.
    m_spareKeys.clear();
    m_spareKeys.reserve(m_keys.size());
    // Keys that two columns hold once are kept once.
    for (auto& keys : m_keys)
        if (std::none_of(m_spareKeys.cbegin(), m_spareKeys.cend(), [&](const QVector<qint64>& k) { return k.isSharedWith(keys.bajas); }))
            m_spareKeys.append(std::move(keys.bajas));
    m_keys.clear();
}

void FlexGrid::SetColumnSortKeys(int col, int firstRow, int count, const qint64* keys) {
    // A count of 0 or less does nothing; otherwise both the first and the last row must exist.
    if (count <= 0) return;
    checkCell(firstRow, col);
    checkCell(firstRow + count - 1, col);
    Claves& destino = keysToWrite(col, firstRow, count);
    // The caller's keys are 64-bit, so an existing altas gets each row's sign extension: −1 for
    // negative keys, 0 otherwise.
    std::copy_n(keys, count, destino.bajas.data() + firstRow);
    if (!destino.altas.isEmpty())
        for (int i = 0; i < count; ++i) destino.altas[firstRow + i] = keys[i] < 0 ? -1 : 0;
}

FlexGrid::Claves& FlexGrid::keysToWrite(int col, int firstRow, int count) {
    checkCell(firstRow, col);
    checkCell(firstRow + count - 1, col);
    auto it = m_keys.find(col);
    if (it == m_keys.end()) it = m_keys.insert(col, newKeys());
    // Columns can hold one key vector between them (CopySortKeys copies implicitly shared
    // vectors); detaching before the write leaves the other column's keys as they were.
    it->bajas.detach();
    if (!it->altas.isEmpty()) it->altas.detach();
    return *it;
}

void FlexGrid::CopySortKeys(int from, int col) {
    checkCell(0, from);
    checkCell(0, col);
    if (from == col) return;
    const auto it = m_keys.constFind(from);
    // The target takes the source's keys by copy, sharing the vectors until either is written; a
    // source without keys leaves the target without keys too.
    if (it == m_keys.constEnd()) m_keys.remove(col);
    else m_keys.insert(col, *it);
}

FlexGrid::Clave FlexGrid::SortKey(int row, int col) const {
    checkCell(row, col);
    const auto it = m_keys.constFind(col);
    // An unkeyed column reads as 0 for every row.
    return it == m_keys.constEnd() ? 0 : it->Valor(row);
}

int FlexGrid::HeadingWidth(int col) const {
    checkCell(0, col);
    const QHeaderView* h = horizontalHeader();
    const QFontMetrics fm(h->font());
    int palabra = 0;
    // Measures the widest single word of the heading, since headerLines may break it at its
    // blanks; an empty heading gives 0.
    for (const QString& p : rawText(0, col).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        palabra = std::max(palabra, fm.horizontalAdvance(p));
    if (palabra == 0) return 0;
    // The room headerLines leaves a heading inside its column.
    return (palabra + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2) * TwipsPerPixel;
}

int FlexGrid::ColWidth(int col) const {
    checkCell(0, col);
    // The stored width in twips, which for the fill column can be less than the width it is drawn
    // at.
    return m_widths[col];
}

void FlexGrid::SetColWidth(int col, int twips) {
    checkCell(0, col);
    if (twips < 0) throw VbError(ErrNum::InvalidPropertyValue);
    // The width is stored before it is applied; 0 hides the column.
    m_widths[col] = twips;
    m_applyingWidths = true;
    const int px = int(std::lround(twips / double(TwipsPerPixel)));
    setColumnHidden(col, px <= 0);
    if (px > 0) setColumnWidth(col, px);
    m_applyingWidths = false;
    // A value-fitted column may then widen past what was asked, and the fill column is refitted to
    // the new total.
    fitValues(col);
    fitFillCol();
}

void FlexGrid::SetColFitsValues(int col, bool on) {
    checkCell(0, col);
    // Removing first keeps each column listed at most once.
    m_fitCols.removeAll(col);
    if (on) m_fitCols.append(col);
}

void FlexGrid::fitValues(int col) {
    // Fitting needs the column to be asked for, visible, formatted and keyed; it measures only
    // what the formatter shows for the lowest and highest keys.
    if (!m_fitCols.contains(col) || col >= m_cols || isColumnHidden(col) || !m_formatters.contains(col)) return;
    const auto keys = m_keys.constFind(col);
    if (keys == m_keys.constEnd()) return;
    Clave low = NoValue, high = NoValue;
    // Rows without a value are skipped; if every row lacks one, nothing is measured.
    for (int r = m_fixedRows; r < m_rows; ++r) {
        const Clave k = keys->Valor(r);
        if (k == NoValue) continue;
        if (low == NoValue || k < low) low = k;
        if (high == NoValue || k > high) high = k;
    }
    if (low == NoValue) return;
    const CellFormatter& format = m_formatters[col];
    const QFontMetrics fm(font());
    // The cell's text margins on both sides and the grid line.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    const int px = std::max(fm.horizontalAdvance(format(low)), fm.horizontalAdvance(format(high))) + margins;
    // A column is only ever widened here. Example: texts of 80 and 95 pixels with 8 pixels of
    // margin need 103; a column already 103 or wider stays as it is.
    if (px <= columnWidth(col)) return;
    // The new width is stored in twips too, so a later applyColumns keeps it.
    m_widths[col] = px * TwipsPerPixel;
    m_applyingWidths = true;
    setColumnWidth(col, px);
    m_applyingWidths = false;
    fitFillCol();
}

int FlexGrid::ColAlignmentFixed(int col) const {
    checkCell(0, col);
    return m_fixedAlignments[col];
}

void FlexGrid::SetColAlignmentFixed(int col, int alignment) {
    checkCell(0, col);
    // Only the header is refreshed, since the data cells' alignment is kept apart.
    m_fixedAlignments[col] = alignment;
    if (m_redraw) m_model->headerChanged();
}

// The current cell's picture, with no range check; an empty pixmap when it has none.
QPixmap FlexGrid::CellPicture() const { return m_pictures.value(index(m_row, m_col)); }

QPixmap FlexGrid::CellPictureAt(int row, int col) const {
    checkCell(row, col);
    return m_pictures.value(index(row, col));
}

void FlexGrid::SetCellPicture(const QPixmap& picture) {
    checkCell(m_row, m_col);
    // A null picture removes the entry, so the picture table holds only cells that have one.
    if (picture.isNull()) m_pictures.remove(index(m_row, m_col));
    else m_pictures.insert(index(m_row, m_col), picture);
    if (!m_redraw) return;
    if (m_row < m_fixedRows) m_model->headerChanged();
    else m_model->cellsChanged(m_row, m_row, m_col, m_col);
}

int FlexGrid::ColAlignment(int col) const {
    checkCell(0, col);
    return m_alignments[col];
}

void FlexGrid::SetColAlignment(int col, int alignment) {
    checkCell(0, col);
    m_alignments[col] = alignment;
    if (m_redraw) m_model->cellsChanged(0, m_rows - 1, col, col);
}

bool FlexGrid::IsSelected(int row, int col) const {
    // A row is selected when it lies between the current row and the selection end, in either
    // order, and is not the fixed row.
    const int top = std::min(m_row, m_rowSel), bottom = std::max(m_row, m_rowSel);
    if (row < top || row > bottom || row < m_fixedRows) return false;
    // In row mode every non-fixed column of a selected row is selected; otherwise the columns
    // between the current column and the selection end.
    if (m_selectionMode == flexSelectionByRow) return col >= m_fixedCols;
    return col >= std::min(m_col, m_colSel) && col <= std::max(m_col, m_colSel);
}

void FlexGrid::selectionChanged(int oldTop, int oldBottom) {
    if (!m_redraw) return;
    // Repaints the union of the old and new row spans across all columns: old rows 3 to 5 and a
    // new selection of row 7 repaint rows 3 to 7.
    const int top = std::min({oldTop, m_row, m_rowSel}), bottom = std::max({oldBottom, m_row, m_rowSel});
    m_model->cellsChanged(top, bottom, 0, m_cols - 1);
}

void FlexGrid::SetRow(int row) {
    checkCell(row, 0);
    // The old span is taken before the move so the rows leaving the selection are repainted too.
    const int oldTop = std::min(m_row, m_rowSel), oldBottom = std::max(m_row, m_rowSel);
    const bool moved = row != m_row, selMoved = row != m_rowSel;
    // Setting the row collapses the selection onto it.
    m_row = row;
    m_rowSel = row;
    if (moved || selMoved) selectionChanged(oldTop, oldBottom);
    // RowColChange only when the current row itself moves; SelChange also when only the selection
    // end came back.
    if (moved) emit RowColChange();
    if (moved || selMoved) emit SelChange();
}

void FlexGrid::SetCol(int col) {
    checkCell(0, col);
    const bool moved = col != m_col, selMoved = col != m_colSel;
    m_col = col;
    m_colSel = col;
    // A column move changes highlighting only in the current row span, so that span alone is
    // repainted.
    if (moved || selMoved) selectionChanged(m_row, m_row);
    if (moved) emit RowColChange();
    if (moved || selMoved) emit SelChange();
}

void FlexGrid::SetRowSel(int row) {
    checkCell(row, 0);
    // Moving the selection end leaves the current row, so no RowColChange is emitted.
    if (row == m_rowSel) return;
    const int oldTop = std::min(m_row, m_rowSel), oldBottom = std::max(m_row, m_rowSel);
    m_rowSel = row;
    selectionChanged(oldTop, oldBottom);
    emit SelChange();
}

void FlexGrid::SetColSel(int col) {
    checkCell(0, col);
    if (col == m_colSel) return;
    m_colSel = col;
    selectionChanged(m_row, m_row);
    emit SelChange();
}

int FlexGrid::TopRow() const {
    if (m_pendingTopRow >= 0) return m_pendingTopRow;
    // The vertical scroll bar counts data rows one per step, so the fixed row is added back: value
    // 12 with one fixed row is top row 13.
    return verticalScrollBar()->value() + m_fixedRows;
}

void FlexGrid::SetTopRow(int row) {
    checkCell(row, 0);
    if (!isVisible()) {
        // A hidden grid has no scrolling range yet; the row is scrolled to once it is shown.
        m_pendingTopRow = row;
        return;
    }
    // Shown, the grid scrolls now and drops any pending row; the fixed row or above maps to scroll
    // value 0.
    m_pendingTopRow = -1;
    verticalScrollBar()->setValue(std::max(0, row - m_fixedRows));
}

bool FlexGrid::RowIsVisible(int row) const {
    checkCell(row, 0);
    // The fixed row, a hidden grid or a pending top row all report not visible; otherwise the
    // whole row must lie inside the viewport.
    if (row < m_fixedRows || !isVisible() || m_pendingTopRow >= 0) return false;
    const int y = rowViewportPosition(dataRowToModel(row));
    return y >= 0 && y + rowHeight(dataRowToModel(row)) <= viewport()->height();
}

void FlexGrid::EnsureRowVisible(int row) {
    checkCell(row, 0);
    if (row < m_fixedRows) return;
    if (!isVisible()) {
        // The row is brought into view once the grid is shown (see showEvent); a top row asked
        // for meanwhile must not scroll it away.
        if (m_pendingTopRow > row) m_pendingTopRow = row;
        return;
    }
    // The scrolling range of the rows the grid holds now (a fill may just have changed them).
    updateGeometries();
    const int top = TopRow();
    // Rows in view are the viewport height over the default row height, at least 1: 200 pixels
    // over 20 give 10.
    const int enVista = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
    // Above the top, the row becomes the top; below the last visible row, it becomes the last:
    // with top 5 and 10 in view, row 20 makes 11 the top.
    if (row < top) SetTopRow(row);
    else if (row >= top + enVista) SetTopRow(row - enVista + 1);
}

void FlexGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // Deferred to the event loop so the layout has sized the viewport and the scroll range before
    // scrolling.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        if (m_pendingTopRow >= 0) {
            // The pending row is clamped in case rows were removed meanwhile.
            const int row = std::min(m_pendingTopRow, m_rows - 1);
            m_pendingTopRow = -1;
            updateGeometries();
            verticalScrollBar()->setValue(std::max(0, row - m_fixedRows));
        }
        // Shown, the grid has its current row in view.
        if (m_row >= m_fixedRows && m_row < m_rows) EnsureRowVisible(m_row);
    });
}

void FlexGrid::SetSelectionMode(int mode) {
    m_selectionMode = mode;
    // Every cell repaints because the mode changes which columns are highlighted.
    if (m_redraw) m_model->cellsChanged(0, m_rows - 1, 0, m_cols - 1);
}

void FlexGrid::SetScrollBars(int setting) {
    // The setting is a bit set: each of the horizontal and vertical flags allows its bar as
    // needed, and a missing flag turns its bar off.
    setHorizontalScrollBarPolicy((setting & flexScrollBarHorizontal) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((setting & flexScrollBarVertical) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGrid::SetScrollTrack(bool on) {
    // With tracking off, the view scrolls only when the scroll bar's handle is released.
    verticalScrollBar()->setTracking(on);
    horizontalScrollBar()->setTracking(on);
}

int FlexGrid::RowHeight(int row) const {
    checkCell(row, 0);
    // Every data row reports the default height in twips; the fixed row reports the header's
    // height.
    const int px = row < m_fixedRows ? horizontalHeader()->height() : verticalHeader()->defaultSectionSize();
    return px * TwipsPerPixel;
}

void FlexGrid::SetRowHeight(int row, int twips) {
    checkCell(row, 0);
    if (twips < 0) throw VbError(ErrNum::InvalidPropertyValue);
    const int px = int(std::lround(twips / double(TwipsPerPixel)));
    // The fixed row's height is the header's fixed height; a data row's is set on its model row.
    if (row < m_fixedRows) horizontalHeader()->setFixedHeight(px);
    else verticalHeader()->resizeSection(dataRowToModel(row), px);
}

void FlexGrid::SetDataRowHeight(int twips) {
    if (twips < 0) throw VbError(ErrNum::InvalidPropertyValue);
    m_dataRowHeightSet = true;
    // Lowering the minimum lets small heights apply; the flag stops font changes from replacing
    // the height set here.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(std::max(1, int(std::lround(twips / double(TwipsPerPixel)))));
}

void FlexGrid::SetHighLight(int setting) {
    m_highLight = setting;
    if (m_redraw) m_model->cellsChanged(0, m_rows - 1, 0, m_cols - 1);
}

bool FlexGrid::showsSelection() const {
    // With flexHighlightWithFocus the selection shows only while the grid has focus, hence the
    // repaints on focus in and out.
    return m_highLight == flexHighlightAlways || (m_highLight == flexHighlightWithFocus && hasFocus());
}

void FlexGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (m_highLight == flexHighlightWithFocus && m_redraw) m_model->cellsChanged(0, m_rows - 1, 0, m_cols - 1);
}

void FlexGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (m_highLight == flexHighlightWithFocus && m_redraw) m_model->cellsChanged(0, m_rows - 1, 0, m_cols - 1);
}

void FlexGrid::SetRedraw(bool on) {
    if (on == m_redraw) return;
    m_redraw = on;
    // With redraw off, viewport updates stop and the setters skip their change notices rather than
    // queue them.
    viewport()->setUpdatesEnabled(on);
    if (on) {
        // Back on, value-fitted columns are measured once for all keys set meanwhile, then the
        // header and every cell are refreshed.
        for (int col : std::as_const(m_fitCols)) fitValues(col);
        m_model->headerChanged();
        m_model->cellsChanged(0, m_rows - 1, 0, m_cols - 1);
        viewport()->update();
    }
}

namespace {
// What numeric sorting reads from a cell's text: the number it shows, whatever symbol follows.
std::optional<double> numberIn(const QString& text) {
    QString t;
    t.reserve(text.size());
    // Keeps only digits, minus signs, commas and periods: "1.234,56 €" becomes "1.234,56" before
    // Regional::parseNumber reads it; text with none of these is no number.
    for (QChar ch : text)
        if (ch.isDigit() || ch == QLatin1Char('-') || ch == QLatin1Char(',') || ch == QLatin1Char('.')) t += ch;
    if (t.isEmpty()) return std::nullopt;
    return Regional::parseNumber(t);
}
}  // namespace

void FlexGrid::SetSort(int code) {
    // flexSortNone does nothing; any other code outside the generic and numeric range raises an
    // error.
    if (code == flexSortNone) return;
    if (code < flexSortGenericAscending || code > flexSortNumericDescending)
        throw VbError(ErrNum::InvalidPropertyValue, QStringLiteral("La rejilla no admite ese tipo de ordenación."));
    // The rows sorted lie between the current row and the selection end, never the fixed row; a
    // single row has nothing to sort.
    const int top = std::max(std::min(m_row, m_rowSel), m_fixedRows), bottom = std::max(m_row, m_rowSel);
    if (bottom <= top) return;
    // Sort columns run left to right across the selected columns, and earlier columns decide
    // first.
    const int firstCol = std::min(m_col, m_colSel), lastCol = std::max(m_col, m_colSel);
    const bool descending = code == flexSortGenericDescending || code == flexSortNumericDescending;
    const bool numeric = code == flexSortNumericAscending || code == flexSortNumericDescending;
    const int count = bottom - top + 1;

    // One comparison key per row and sort column, worked out once.
    struct Key {
        bool keyed = false;
        QVector<Clave> values;    // keyed columns, and text columns ranked by collation
        QVector<double> numbers;  // numeric: the value, NaN for text that is no number
    };
    QVector<Key> keys(lastCol - firstCol + 1);
    for (int c = firstCol; c <= lastCol; ++c) {
        Key& k = keys[c - firstCol];
        // A column with sort keys sorts by them even in a numeric sort, ahead of its text.
        if (m_keys.contains(c)) {
            k.keyed = true;
            const Claves& claves = m_keys[c];
            k.values.resize(count);
            for (int i = 0; i < count; ++i) k.values[i] = claves.Valor(top + i);
        } else if (numeric) {
            k.numbers.resize(count);
            // Text holding no number becomes NaN, which compare checks for.
            for (int i = 0; i < count; ++i) k.numbers[i] = numberIn(cellText(top + i, c)).value_or(std::nan(""));
        } else {
            // Text columns in the program's one order of names, ranked so that the sort compares integers.
            QStringList texts;
            texts.reserve(count);
            for (int i = 0; i < count; ++i) texts << cellText(top + i, c);
            k.keyed = true;
            // Ranks from OrdenEspanol::Rangos stand for the texts, so each comparison of two texts
            // is one integer comparison.
            const QVector<qint64> rangos = OrdenEspanol::Rangos(texts);
            k.values.resize(count);
            std::copy(rangos.cbegin(), rangos.cend(), k.values.begin());
        }
    }
    auto compare = [&](int a, int b) {
        for (const Key& k : keys) {
            if (k.keyed) {
                if (k.values[a] != k.values[b]) return k.values[a] < k.values[b] ? -1 : 1;
            } else {
                const double x = k.numbers[a], y = k.numbers[b];
                const bool xn = std::isnan(x), yn = std::isnan(y);
                if (xn != yn) return xn ? -1 : 1;  // text that is no number goes before the numbers
                if (!xn && x != y) return x < y ? -1 : 1;
            }
        }
        return 0;
    };
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps rows that compare equal in their old order, in both directions;
    // descending reverses the comparison, so text without a number then comes after the numbers.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });

    // Move whole rows: texts, colours, row data and sort keys.
    for (int c = 0; c < m_cols; ++c) {
        // A data column without texts has nothing to move; when top is 0 (no fixed row), row 0
        // lives in m_row0 and must still move.
        if (top > 0 && m_texts[c].isEmpty()) continue;  // no texts in the column's data rows
        QVector<QString> moved(count);
        // All texts are read before any is written back, since source and target rows overlap.
        for (int i = 0; i < count; ++i) moved[i] = rawText(top + order[i], c);
        for (int i = 0; i < count; ++i) setRawText(top + i, c, std::move(moved[i]));
    }
    if (!m_colors.isEmpty()) {
        QVector<quint32> colors(qsizetype(count) * m_cols);
        for (int i = 0; i < count; ++i)
            std::copy_n(m_colors.begin() + index(top + order[i], 0), m_cols, colors.begin() + qsizetype(i) * m_cols);
        std::copy(colors.begin(), colors.end(), m_colors.begin() + index(top, 0));
    }
    auto permute = [&](QVector<qint64>& v) {
        QVector<qint64> moved(count);
        for (int i = 0; i < count; ++i) moved[i] = v[top + order[i]];
        std::copy(moved.begin(), moved.end(), v.begin() + top);
    };
    // Each row's data moves with its row.
    permute(m_rowData);
    // Keys that two columns hold once are moved once, and stay held once.
    QHash<const qint64*, int> movidas;
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        const qint64* antes = it->bajas.constData();
        // Two columns sharing a key vector see one address; writing through the first detaches it
        // onto its own copy, so the second still shows the old address and takes the first's
        // permuted keys instead of being permuted twice, which also shares them again.
        if (const auto hecha = movidas.constFind(antes); hecha != movidas.constEnd()) {
            *it = m_keys.value(*hecha);
            continue;
        }
        permute(it->bajas);
        if (!it->altas.isEmpty()) permute(it->altas);
        movidas.insert(antes, it.key());
    }
    // Only the sorted rows repaint.
    if (m_redraw) m_model->cellsChanged(top, bottom, 0, m_cols - 1);
}

// ---- Mouse and keys ----------------------------------------------------------------------------

int FlexGrid::buttonsOf(const QMouseEvent* event) {
    // On release, buttons() no longer holds the released button, so the event's own button is
    // used; bits are 1 left, 2 right, 4 middle.
    const Qt::MouseButtons b = event->type() == QEvent::MouseButtonRelease ? Qt::MouseButtons(event->button()) : event->buttons();
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int FlexGrid::shiftOf(Qt::KeyboardModifiers mods) {
    // Bits are 1 Shift, 2 Ctrl, 4 Alt.
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) | (mods & Qt::AltModifier ? 4 : 0);
}

void FlexGrid::cellAt(const QPoint& pos, int& row, int& col) const {
    const int r = rowAt(pos.y()), c = columnAt(pos.x());
    // View rows are model rows, so the fixed rows are added; a point below the last row gives −1.
    row = r < 0 ? -1 : r + m_fixedRows;
    col = c;
}

namespace {
struct UserAction {
    bool& flag;
    bool old;
    // Sets the flag for the scope and restores its previous value on exit, so a nested user action
    // leaves it set.
    explicit UserAction(bool& f) : flag(f), old(f) { flag = true; }
    ~UserAction() { flag = old; }
};
}  // namespace

void FlexGrid::userMoveTo(int row, bool extend) {
    // Rows outside the data rows are ignored.
    if (row < m_fixedRows || row >= m_rows) return;
    if (extend) {
        SetRowSel(row);
    } else {
        SetRow(row);
        // In row mode a plain move selects the whole row from the first non-fixed column (0 if
        // every column is fixed) to the last.
        if (m_selectionMode == flexSelectionByRow) {
            SetCol(m_fixedCols < m_cols ? m_fixedCols : 0);
            SetColSel(m_cols - 1);
        }
    }
    // Scrolls the row into view at the current column, clamped into the columns.
    scrollTo(m_model->index(dataRowToModel(row), std::max(0, std::min(m_col, m_cols - 1))));
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    int row, col;
    cellAt(event->position().toPoint(), row, col);
    m_mouseRow = row;
    m_mouseCol = col;
    // The flag is set before setFocus and the moves, so everything they trigger happens inside the
    // user action.
    UserAction user(m_userAction);
    setFocus(Qt::MouseFocusReason);
    // Only a left press on a data cell moves the cursor and starts a drag; other presses just take
    // focus and record the position.
    if (row >= m_fixedRows && col >= 0 && event->button() == Qt::LeftButton) {
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        if (!extend && m_selectionMode != flexSelectionByRow) {
            SetRow(row);
            // In cell mode a click on the fixed column moves only the row.
            if (col >= m_fixedCols) SetCol(col);
        } else {
            userMoveTo(row, extend);
        }
        // The drag ends on release, which then emits Click.
        m_dragging = true;
    }
    event->accept();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    int row, col;
    cellAt(event->position().toPoint(), row, col);
    m_mouseRow = row;
    m_mouseCol = col;
    // Dragging with the left button moves the selection end to the row under the pointer, and in
    // cell mode to its column.
    if (m_dragging && (event->buttons() & Qt::LeftButton) && row >= m_fixedRows) {
        UserAction user(m_userAction);
        SetRowSel(row);
        if (m_selectionMode != flexSelectionByRow && col >= m_fixedCols) SetColSel(col);
    }
    // Coordinates are the grid widget's rather than the viewport's, converted to twips.
    const QPoint p = event->position().toPoint() + viewport()->pos();
    emit MouseMove(buttonsOf(event), shiftOf(event->modifiers()), p.x() * TwipsPerPixel, p.y() * TwipsPerPixel);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Click follows only a press that started a drag, that is a left press on a data cell.
    const bool wasDragging = m_dragging;
    m_dragging = false;
    const QPoint p = event->position().toPoint() + viewport()->pos();
    emit MouseUp(buttonsOf(event), shiftOf(event->modifiers()), p.x() * TwipsPerPixel, p.y() * TwipsPerPixel);
    if (wasDragging) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    int row, col;
    cellAt(event->position().toPoint(), row, col);
    m_mouseRow = row;
    m_mouseCol = col;
    // Double-clicks count on data rows only; the header's are taken in eventFilter.
    if (row >= m_fixedRows) emit DblClick();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Over the header the mouse row is 0, the fixed row.
            m_mouseRow = 0;
            m_mouseCol = horizontalHeader()->logicalIndexAt(me->position().toPoint());
            if (event->type() == QEvent::MouseButtonDblClick) {
                emit DblClick();
                return true;  // the header's own double-click would size the column to its contents
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::changeEvent(QEvent* event) {
    // A height set by SetDataRowHeight is kept across font changes.
    QTableView::changeEvent(event);
    // Rows are as high as the grid's text needs.
    if (event->type() == QEvent::FontChange && !m_dataRowHeightSet) verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    // A page is the rows in view less one, at least 1: 200 pixels over 20-pixel rows give 9.
    const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // With Shift the keys move the selection end from where it is; otherwise the current row.
    const int from = extend ? m_rowSel : m_row;
    int target = -1;
    switch (event->key()) {
        case Qt::Key_Up:
            target = from - 1;
            break;
        case Qt::Key_Down:
            target = from + 1;
            break;
        case Qt::Key_PageUp:
            target = from - page;
            break;
        case Qt::Key_PageDown:
            target = from + page;
            break;
        case Qt::Key_Home:
            target = m_fixedRows;
            break;
        case Qt::Key_End:
            target = m_rows - 1;
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Left and Right move the current column only in cell mode, never into the fixed
            // column; in row mode they are swallowed.
            if (m_selectionMode != flexSelectionByRow) {
                const int col = m_col + (event->key() == Qt::Key_Left ? -1 : 1);
                if (col >= m_fixedCols && col < m_cols) SetCol(col);
            }
            event->accept();
            return;
        default:
            // Other keys skip QTableView's handling, so the view's own cursor navigation never
            // runs.
            QWidget::keyPressEvent(event);
            return;
    }
    // The target is clamped into the data rows: Up on the first data row stays there.
    target = std::max(m_fixedRows, std::min(target, m_rows - 1));
    UserAction user(m_userAction);
    userMoveTo(target, extend);
    event->accept();
}
