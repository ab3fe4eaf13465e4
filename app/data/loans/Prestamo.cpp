#include "Prestamo.h"

#include "Regional.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <thread>

const QString Prestamo::TituloError = QStringLiteral("Error préstamo bancario");

namespace {

const QString kDatoNoValido = QStringLiteral("Dato no válido");

// The steps of the rate list, in ten-thousandths: 0,10, 0,25, 0,50 and 1,00.
constexpr qint64 kIncrementos[] = {1000, 2500, 5000, 10000};

// The annuity formula C·i / (1 − (1 + i)^−n), one operation at a time in this order. Kept here,
// inside the library, so that the table's loop computes it in place rather than calling out for
// each of a million cells.
inline double cuota(double interes, int plazo, double credito) {
    const double q = std::pow(1.0 + interes, double(plazo));
    double t = 1.0 / q;
    t = 1.0 - t;
    t = interes / t;
    return t * credito;
}

bool soloDigitos(const QString& texto) {
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

QString Prestamo::TextoInicial(int caja) {
    switch (caja) {
        case CajaCredito:
            return QStringLiteral("1000000");
        case CajaPeriodoMax:
        case CajaPeriodoMin:
            return QStringLiteral("120");
        case CajaInteresMax:
            return Regional::format(7.0, QStringLiteral("0.00"));
        case CajaInteresMin:
            return Regional::format(3.0, QStringLiteral("0.00"));
        default:
            return QString();
    }
}

bool Prestamo::CaracterAdmitido(int caja, QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    return (caja == CajaInteresMax || caja == CajaInteresMin) && c == QLatin1Char(',');
}

QString Prestamo::Validar(int caja, const QString& textoCaja) {
    const QString texto = textoCaja.trimmed();
    if (caja == CajaCredito || caja == CajaPeriodoMax || caja == CajaPeriodoMin) {
        // Whole numbers: digits only (leading zeros allowed: "007" is 7).
        if (!soloDigitos(texto)) return kDatoNoValido;
        QString cifras = texto;
        while (cifras.size() > 1 && cifras.startsWith(QLatin1Char('0'))) cifras.remove(0, 1);
        const qint64 valor = cifras.size() > 12 ? std::numeric_limits<qint64>::max() : cifras.toLongLong();
        if (valor == 0) return kDatoNoValido;
        if (caja == CajaCredito) {
            if (valor > CreditoMaximo) return QStringLiteral("El crédito no puede ser mayor que 2.147.483.647.");
            Credito = qint32(valor);
            return QString();
        }
        if (valor > MesesMaximo) return QStringLiteral("El plazo del préstamo no puede pasar de 1.200 meses.");
        (caja == CajaPeriodoMax ? PeriodoMax : PeriodoMin) = qint32(valor);
        return QString();
    }
    if (caja == CajaInteresMax || caja == CajaInteresMin) {
        // Rates in Spanish notation ("3,5", "0,75"); a rate that reads as zero has no payment.
        const auto numero = Regional::parseNumber(texto);
        if (!numero || *numero <= 0.0) return kDatoNoValido;
        if (*numero > double(InteresMaximo)) return QStringLiteral("El tipo de interés no puede pasar del 1.000 %.");
        const auto valor = Currency::parse(texto);
        if (!valor || valor->raw() <= 0) return kDatoNoValido;
        (caja == CajaInteresMax ? InteresMax : InteresMin) = *valor;
        return QString();
    }
    return kDatoNoValido;
}

QStringList Prestamo::Incrementos() {
    QStringList items;
    for (qint64 raw : kIncrementos) items << Regional::format(Currency::fromRaw(raw), QStringLiteral("0.00"));
    return items;
}

void Prestamo::ElegirIncremento(int indice) {
    if (indice >= 0 && indice < int(std::size(kIncrementos))) IncInteres = Currency::fromRaw(kIncrementos[indice]);
}

qint64 Prestamo::FilasPedidas() const {
    // The difference is exact; the quotient is a double, rounded halves to even.
    const double cociente = (InteresMax - InteresMin).toDouble() / IncInteres.toDouble() + 1.0;
    return qint64(std::nearbyint(cociente));
}

Prestamo::Comprobacion Prestamo::ComprobarPagos() const {
    if (PeriodoMax < PeriodoMin) return Comprobacion::PeriodoInvertido;
    if (InteresMax < InteresMin) return Comprobacion::InteresInvertido;
    if (FilasPedidas() * ColumnasPedidas() > CeldasMaximo) return Comprobacion::TablaDemasiadoGrande;
    return Comprobacion::Correcta;
}

QString Prestamo::MensajeComprobacion(Comprobacion c) const {
    switch (c) {
        case Comprobacion::PeriodoInvertido:
            return QStringLiteral("El período máximo debe ser igual o mayor que el mínimo");
        case Comprobacion::InteresInvertido:
            return QStringLiteral("El interés máximo debe ser igual o mayor que el mínimo");
        case Comprobacion::TablaDemasiadoGrande:
            return QStringLiteral("La tabla de pagos tendría %1 filas y %2 columnas, más de 1.000.000 de celdas.")
                       .arg(Regional::formatNumber(double(FilasPedidas()), 0), Regional::formatNumber(double(ColumnasPedidas()), 0)) +
                   QStringLiteral("\r\nReduzca los márgenes de meses o de interés, o aumente el incremento.");
        case Comprobacion::Correcta:
            break;
    }
    return QString();
}

Currency Prestamo::PagoMensual(double interes, int plazo, double credito) { return Currency::fromDouble(cuota(interes, plazo, credito)); }

double Prestamo::InteresMensualDe(Currency anual) { return anual.toDouble() / 100.0 / 12.0; }

void Prestamo::CalculosPg() {
    NumPeriodos = int(ColumnasPedidas());
    NumIntereses = int(FilasPedidas());
    CreditoTabla = Credito;
    PeriodoTabla = PeriodoMin;
    m_intereses.assign(size_t(NumIntereses), Currency());
    // Each rate is the one before plus the step, added exactly: the last one is not clipped to
    // the highest rate asked for.
    std::vector<double> mensuales(static_cast<size_t>(NumIntereses));
    Currency interes = InteresMin;
    for (int r = 0; r < NumIntereses; ++r) {
        if (r > 0) interes += IncInteres;
        m_intereses[size_t(r)] = interes;
        mensuales[size_t(r)] = InteresMensualDe(interes);
    }
    // Column by column, as the grid takes it; each cell is filled once.
    m_pagos.resize(size_t(NumIntereses) * size_t(NumPeriodos));
    const double credito = double(CreditoTabla);
    auto columnas = [&](int desde, int hasta) {
        qint64* pago = m_pagos.data() + size_t(desde) * size_t(NumIntereses);
        for (int c = desde; c < hasta; ++c)
            for (int r = 0; r < NumIntereses; ++r)
                *pago++ = Currency::fromDouble(cuota(mensuales[size_t(r)], PeriodoMin + c, credito)).raw();
    };
    // A large table is shared out by columns among a few threads: each cell is computed alone, by
    // the same operations, so the table is the same whoever computes it. A small one is not worth
    // a thread.
    constexpr qint64 kCeldasPorHilo = 100000;
    const qint64 celdas = qint64(NumIntereses) * NumPeriodos;
    int hilos = Hilos > 0 ? Hilos : int(std::min<unsigned>(4, std::max(1u, std::thread::hardware_concurrency())));
    hilos = int(std::clamp<qint64>(std::min<qint64>(hilos, celdas / kCeldasPorHilo), 1, NumPeriodos));
    if (hilos <= 1) {
        columnas(0, NumPeriodos);
    } else {
        std::vector<std::exception_ptr> fallos(static_cast<size_t>(hilos));
        std::vector<std::thread> trabajadores;
        trabajadores.reserve(size_t(hilos) - 1);
        auto parte = [&](int h) {
            try {
                columnas(int(qint64(NumPeriodos) * h / hilos), int(qint64(NumPeriodos) * (h + 1) / hilos));
            } catch (...) {
                fallos[size_t(h)] = std::current_exception();
            }
        };
        for (int h = 1; h < hilos; ++h) trabajadores.emplace_back(parte, h);
        parte(0);
        for (std::thread& t : trabajadores) t.join();
        for (const std::exception_ptr& f : fallos)
            if (f) std::rethrow_exception(f);
    }
    m_hayTabla = true;
}

bool Prestamo::CalculosAm(int fila, int columna) {
    if (!m_hayTabla || fila < 1 || fila > NumIntereses || columna < 1 || columna > NumPeriodos) return false;
    PagoElegido = Pago(fila, columna);
    InteresMensual = InteresMensualDe(Interes(fila));
    PlazoMeses = Plazo(columna);
    m_pendiente.assign(size_t(PlazoMeses) + 1, Currency());
    m_interes.assign(size_t(PlazoMeses) + 1, Currency());
    m_acumulado.assign(size_t(PlazoMeses) + 1, Currency());
    // The schedule starts from the credit that the payment was computed for. No month is
    // adjusted: what the roundings leave after the last month stays, a few ten-thousandths.
    m_pendiente[0] = Currency::fromUnits(CreditoTabla);
    for (int k = 1; k <= PlazoMeses; ++k) {
        m_interes[size_t(k)] = Currency::fromDouble(m_pendiente[size_t(k) - 1].toDouble() * InteresMensual);
        m_pendiente[size_t(k)] = m_pendiente[size_t(k) - 1] - (PagoElegido - m_interes[size_t(k)]);
        m_acumulado[size_t(k)] = m_acumulado[size_t(k) - 1] + m_interes[size_t(k)];
    }
    return true;
}
