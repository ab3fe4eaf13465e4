// The loan simulator at its largest: a payment table of a million cells and a schedule of 1,200
// months, each computed and shown in the simulator's grid, against the bare arithmetic of the same
// figures in doubles. Prints the times and their ratio.

#include "BenchTiming.h"
#include "tools/frmSimulador.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double segundos(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The payments of the table without rounding, objects or text.
double PagosDesnudos(double credito, double interesMin, double paso, int filas, int plazoMin, int columnas) {
    double suma = 0;
    for (int r = 0; r < filas; ++r) {
        const double i = (interesMin + r * paso) / 100.0 / 12.0;
        for (int c = 0; c < columnas; ++c) suma += i / (1.0 - 1.0 / std::pow(1.0 + i, plazoMin + c)) * credito;
    }
    return suma;
}

// The floor of the table: each payment computed, rounded to cents and stored, in a table whose
// room is taken once (as the simulator keeps its own from one table to the next), so that neither
// side pays page faults in the timing.
long long PagosGuardados(std::vector<qint64>& tabla, double credito, double interesMin, double paso, int filas, int plazoMin,
                         int columnas) {
    tabla.resize(size_t(filas) * size_t(columnas));
    for (int r = 0; r < filas; ++r) {
        const double i = (interesMin + r * paso) / 100.0 / 12.0;
        for (int c = 0; c < columnas; ++c)
            tabla[size_t(r) * size_t(columnas) + size_t(c)] =
                std::llround(i / (1.0 - 1.0 / std::pow(1.0 + i, plazoMin + c)) * credito * 100.0);
    }
    return tabla[tabla.size() / 2];
}

double AmortizacionDesnuda(double credito, double anual, int meses) {
    const double i = anual / 100.0 / 12.0;
    const double pago = i / (1.0 - 1.0 / std::pow(1.0 + i, meses)) * credito;
    double pendiente = credito, intereses = 0;
    for (int k = 0; k < meses; ++k) {
        const double interes = pendiente * i;
        intereses += interes;
        pendiente -= pago - interes;
    }
    return pendiente + intereses;
}

void Poner(frmSimulador& w, int caja, const char* texto) {
    w.Caja[size_t(caja)]->setText(QString::fromLatin1(texto));
    if (!w.Calculo.Validar(caja, QString::fromLatin1(texto)).isEmpty()) std::fprintf(stderr, "dato rechazado: %s\n", texto);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    frmSimulador& w = frmSimulador::instance();
    w.show();

    // A million cells: rates 0,10 to 100,00 by 0,10 (1,000 rows) over 1 to 1,000 months.
    Poner(w, Prestamo::CajaCredito, "250000");
    Poner(w, Prestamo::CajaPeriodoMax, "1000");
    Poner(w, Prestamo::CajaPeriodoMin, "1");
    Poner(w, Prestamo::CajaInteresMax, "100");
    Poner(w, Prestamo::CajaInteresMin, "0,1");
    w.Inc->setCurrentIndex(0);
    w.Inc_Click();

    QElapsedTimer t;
    t.start();
    const double desnudo = PagosDesnudos(250000, 0.1, 0.1, 1000, 1, 1000);
    const double tDesnudoTabla = segundos(t);
    t.restart();
    w.Calculo.CalculosPg();
    const double tCalculo = segundos(t);
    w.MostrarPagos();
    QApplication::processEvents();
    const double tTabla = segundos(t);
    const long long celdas = (long long)(w.Cuadricula->Rows() - 1) * (w.Cuadricula->Cols() - 1);
    BenchTiming::Check(celdas == 1000000, "the simulator showed " + std::to_string(celdas) + " payments, not a million");
    std::printf(
        "payment table, %lld cells: computed and shown %.3f s (computed %.3f s), bare arithmetic %.4f s, ratio %.1f "
        "(checksum %.0f)\n",
        celdas, tTabla, tCalculo, tDesnudoTabla, tTabla / tDesnudoTabla, desnudo);
    // Against the fair floor: each payment computed, rounded and stored, in a table of its own.
    // Both sides warm up first (their room taken, caches and branch history settled); then 15
    // interleaved rounds, so that a burst of other work on the shared machine falls on all alike,
    // and the medians are compared.
    long long suma = 0;
    std::vector<qint64> tablaSuelo;
    auto simulador = [&] {
        w.Calculo.CalculosPg();
        w.MostrarPagos();
        QApplication::processEvents();
    };
    auto suelo = [&] { suma += PagosGuardados(tablaSuelo, 250000, 0.1, 0.1, 1000, 1, 1000); };
    for (int i = 0; i < 3; ++i) {
        simulador();
        suelo();
    }
    constexpr int kRondas = 15;
    const auto f = BenchTiming::Interleaved(kRondas, {{"simulator", simulador},
                                                      {"floor", suelo},
                                                      {"computed", [&] { w.Calculo.CalculosPg(); }},
                                                      {"computed on one thread",
                                                       [&] {
                                                           w.Calculo.Hilos = 1;
                                                           w.Calculo.CalculosPg();
                                                           w.Calculo.Hilos = 0;
                                                       }},
                                                      {"shown", [&] {
                                                           w.MostrarPagos();
                                                           QApplication::processEvents();
                                                       }}});
    const bool met = BenchTiming::PrintRatio(
        "payment table of a million cells, computed and shown / computed, rounded to cents and stored (15 interleaved rounds)", f[0], f[1],
        1.5);
    std::printf("  of which computed %.4f / %.4f s (on one thread %.4f / %.4f s) and shown %.4f / %.4f s (min / median)\n", f[2].min,
                f[2].median, f[3].min, f[3].median, f[4].min, f[4].median);
    std::printf("  on one thread, computed and shown would be %.2fx the floor by median\n", (f[3].median + f[4].median) / f[1].median);
    std::printf("  (checksum %lld)\n", suma);

    // 1,200 months at 7 %: one payment, then its schedule.
    Poner(w, Prestamo::CajaPeriodoMax, "1200");
    Poner(w, Prestamo::CajaPeriodoMin, "1200");
    Poner(w, Prestamo::CajaInteresMax, "7");
    Poner(w, Prestamo::CajaInteresMin, "7");
    w.CalculoPagos();
    w.Cuadricula->SetRow(1);
    w.Cuadricula->SetCol(1);
    t.restart();
    double desnuda = 0;
    constexpr int vueltas = 1000;
    for (int v = 0; v < vueltas; ++v) desnuda += AmortizacionDesnuda(250000 + v, 7, 1200);
    const double tDesnudoAm = segundos(t) / vueltas;
    t.restart();
    w.CalculoAmort();
    QApplication::processEvents();
    const double tAm = segundos(t);
    BenchTiming::Check(w.Cuadricula->Rows() > 1200,
                       "the schedule showed " + std::to_string(w.Cuadricula->Rows() - 1) + " rows, not 1,200 months");
    std::printf("schedule, %d months: computed and shown %.4f s, bare arithmetic %.6f s, ratio %.1f (checksum %.0f)\n",
                w.Calculo.PlazoMeses, tAm, tDesnudoAm, tAm / tDesnudoAm, desnuda);
    BenchTiming::Check(met, "the goal was not met");
    return 0;
}
