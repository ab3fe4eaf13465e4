// The ticker's scroll tick with 50 items in a bold monospace font: the cost of one tick with its
// repaint (fill plus copy of the strip picture), averaged over 1,000 ticks, next to the cost of one
// Refresh that lays out and draws the strip. It also checks that no tick draws the strip again.
// Usage: bench_ticker [items] [ticks]

#include "BenchTiming.h"
#include "Ticker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QWindow>
#include <cstdio>

namespace {
// Counts the paint events the ticker really receives, so a figure never comes from skipped paints.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 50;
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 1000;

    QWidget window;
    window.resize(600, 80);
    Ticker ticker(&window);
    ticker.setGeometry(0, 20, 500, 31);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    font.setBold(true);
    ticker.setFont(font);
    for (int i = 1; i <= items; ++i) ticker.Items().Add(QStringLiteral("Persona número %1, ").arg(i));
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    PaintCounter counter;
    ticker.installEventFilter(&counter);

    QElapsedTimer timer;
    timer.start();
    ticker.Refresh();
    const double refreshMs = timer.nsecsElapsed() / 1e6;
    ticker.setEnabled(true);
    const qint64 picture = ticker.Picture().cacheKey();

    counter.paints = 0;
    timer.restart();
    for (int i = 0; i < ticks; ++i) {
        ticker.Tick();
        ticker.repaint();
    }
    const double tickMs = timer.nsecsElapsed() / 1e6 / ticks;
    const bool redrawn = ticker.Picture().cacheKey() != picture;

    std::printf("items: %d, strip: %d x %d twips (%d x %d px)\n", items, ticker.Strip().Width(), ticker.Strip().Height(),
                ticker.Picture().width(), ticker.Picture().height());
    std::printf("refresh (layout and drawing): %.3f ms\n", refreshMs);
    std::printf("tick with repaint, mean over %d: %.4f ms, goal under 1 ms: %s  [%s]\n", ticks, tickMs, tickMs < 1.0 ? "met" : "NOT met",
                BenchTiming::LoadAverage().c_str());
    std::printf("paint events during the ticks: %d\n", counter.paints);
    std::printf("strip drawn again during the ticks: %s\n", redrawn ? "YES" : "no");
    BenchTiming::Check(counter.paints >= ticks, "the ticker was painted " + std::to_string(counter.paints) + " times in " +
                                                    std::to_string(ticks) + " ticks: the ticks measured no painting");
    BenchTiming::Check(!redrawn, "a tick drew the strip again");
    BenchTiming::Check(tickMs < 1.0, "the goal was not met");
    return 0;
}
