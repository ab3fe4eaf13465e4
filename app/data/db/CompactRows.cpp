#include "CompactRows.h"

#include "Recordset.h"

#include <algorithm>
#include <cstring>

void CompactRows::Reserve(qsizetype rows, qsizetype bytes) {
    m_cells.reserve(m_cells.size() + rows * m_columns);
    if (bytes > 0) m_bytes.reserve(m_bytes.size() + bytes);
}

void CompactRows::Squeeze() {
    m_cells.squeeze();
    m_bytes.squeeze();
}

void CompactRows::AddReal(double value) {
    qint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    m_cells.push_back(Cell::of(bits, RealKind));
}

namespace {
// Where a text of a few bytes was last stored, by column and by a hash of its bytes. Only a hint:
// a value is taken as stored already only when the bytes at that place are its own, so a place
// left by another fill (or another list) can never give a wrong value.
struct Lugar {
    qint64 offset = -1;
    qint32 kind = 0;
};
constexpr int kColumnasRecordadas = 16;
constexpr int kLugaresPorColumna = 128;
constexpr int kBytesRecordados = 48;
thread_local Lugar t_lugares[kColumnasRecordadas][kLugaresPorColumna];

quint32 hashDe(const char* bytes, int size) {
    quint32 h = 2166136261u;
    for (int i = 0; i < size; ++i) h = (h ^ quint8(bytes[i])) * 16777619u;
    return h;
}
}  // namespace

void CompactRows::addBytes(const char* bytes, int size, qint32 kind) {
    // The engine gives no pointer for an empty blob, which neither comparing nor copying may take.
    if (size == 0) bytes = "";
    // A value stored already (the date of a list by date, the account and the concept named again
    // and again) is kept once: the cell points at the bytes there.
    const qsizetype n = m_cells.size() - m_inicio;
    const auto mismos = [&](qint64 offset, qint32 k) {
        return k == kind && offset >= 0 && offset + size <= m_bytes.size() &&
               std::memcmp(m_bytes.constData() + offset, bytes, size_t(size)) == 0;
    };
    if (m_columns > 0 && n >= m_columns) {
        const Cell& above = m_cells[m_inicio + n - m_columns];
        if (mismos(above.value(), above.kind)) {
            m_cells.push_back(Cell::of(above.value(), kind));
            return;
        }
    }
    Lugar* lugar = nullptr;
    if (m_columns > 0 && size <= kBytesRecordados) {
        const int columna = int(n % m_columns);
        if (columna < kColumnasRecordadas) {
            lugar = &t_lugares[columna][hashDe(bytes, size) % kLugaresPorColumna];
            if (mismos(lugar->offset, lugar->kind)) {
                m_cells.push_back(Cell::of(lugar->offset, kind));
                return;
            }
        }
    }
    if (lugar) *lugar = {m_bytes.size(), kind};
    // The room doubles here, and the bytes are copied in plainly: QByteArray::append takes the
    // path that guards against appending from itself, which costs more than the copy.
    const qsizetype at = m_bytes.size();
    m_cells.push_back(Cell::of(at, kind));
    if (m_bytes.capacity() - at < size) m_bytes.reserve(std::max<qsizetype>(2 * m_bytes.capacity(), at + size + 4096));
    m_bytes.resize(at + size);
    std::memcpy(m_bytes.data() + at, bytes, size_t(size));
}

void CompactRows::ReserveFront(int rows) {
    if (m_cells.size() > m_inicio || rows <= 0 || m_columns == 0) return;
    m_inicio = qsizetype(rows) * m_columns;
    m_cells.resize(m_inicio, Cell::of(0, NullKind));
}

void CompactRows::Prepend(const CompactRows& antes) {
    const qsizetype n = antes.m_cells.size() - antes.m_inicio;
    if (antes.m_columns != m_columns || n == 0) return;
    // Their bytes go after these, so only their own cells point somewhere new.
    const qsizetype base = m_bytes.size();
    m_bytes.append(antes.m_bytes);
    const auto movida = [base](const Cell& c) { return c.isText() || c.isBlob() ? Cell::of(c.value() + base, c.kind) : c; };
    const Cell* suyas = antes.m_cells.constData() + antes.m_inicio;
    if (n <= m_inicio) {
        Cell* sitio = m_cells.data() + (m_inicio - n);
        for (qsizetype i = 0; i < n; ++i) sitio[i] = movida(suyas[i]);
        m_inicio -= n;
        return;
    }
    QVector<Cell> celdas(n + m_cells.size() - m_inicio);
    std::transform(suyas, suyas + n, celdas.begin(), movida);
    std::copy(m_cells.cbegin() + m_inicio, m_cells.cend(), celdas.begin() + n);
    m_cells = std::move(celdas);
    m_inicio = 0;
}

QVariant CompactRows::Value(int row, int col) const {
    const Cell& c = cell(row, col);
    if (c.isText()) return QVariant(QString::fromUtf8(m_bytes.constData() + c.value(), c.size()));
    if (c.isBlob()) return QVariant(QByteArray(m_bytes.constData() + c.value(), c.size()));
    switch (c.kind) {
        case IntegerKind:
            return QVariant(qlonglong(c.value()));
        case RealKind: {
            const qint64 bits = c.value();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return QVariant(d);
        }
        default:
            return QVariant();
    }
}

QString CompactRows::Text(int row, int col) const {
    const Cell& c = cell(row, col);
    if (c.isText()) return QString::fromUtf8(m_bytes.constData() + c.value(), c.size());
    if (c.kind == IntegerKind) return QString::number(c.value());
    return Recordset::toText(Value(row, col));
}

QByteArrayView CompactRows::Utf8(int row, int col) const {
    const Cell& c = cell(row, col);
    if (!c.isText()) return {};
    return QByteArrayView(m_bytes.constData() + c.value(), c.size());
}

CompactRows::Tipo CompactRows::TipoDe(int row, int col) const {
    const Cell& c = cell(row, col);
    if (c.isText()) return Tipo::Texto;
    if (c.isBlob()) return Tipo::Blob;
    return c.kind == IntegerKind ? Tipo::Entero : c.kind == RealKind ? Tipo::Real : Tipo::Nulo;
}

QByteArrayView CompactRows::Bytes(int row, int col) const {
    const Cell& c = cell(row, col);
    if (!c.isText() && !c.isBlob()) return {};
    return QByteArrayView(m_bytes.constData() + c.value(), c.size());
}

double CompactRows::Real(int row, int col) const {
    const Cell& c = cell(row, col);
    if (c.kind == IntegerKind) return double(c.value());
    if (c.kind != RealKind) return 0;
    const qint64 bits = c.value();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

qint64 CompactRows::Int(int row, int col) const {
    const Cell& c = cell(row, col);
    return c.kind == IntegerKind ? c.value() : Value(row, col).toLongLong();
}

Currency CompactRows::Money(int row, int col) const {
    const Cell& c = cell(row, col);
    return c.kind == IntegerKind ? Currency::fromRaw(c.value()) : Recordset::toMoney(Value(row, col));
}
