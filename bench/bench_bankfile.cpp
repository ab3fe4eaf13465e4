// Reading a large Norma 43 statement (not importing it): a generated file of 200,000 movements,
// each with its text record, read by cFicheroBancario next to `wc -l` of the same file.
// Usage: bench_bankfile [movements]

#include "BenchTiming.h"
#include "SettingsStore.h"
#include "Prompter.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "data/statements/cFicheroBancario.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// Says yes to the account confirmation; nothing else is asked.
class YesPrompter : public Prompter {
public:
    int MsgBox(const QString&, int, const QString&) override { return Vb::Yes; }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

class NoChoice : public cFicheroBancario::Elector {
public:
    bool ElegirCuenta(QString&) override { return false; }
};

QByteArray record(QByteArray s) {
    s.append(QByteArray(std::max<qsizetype>(0, 80 - s.size()), ' '));
    return s.left(80) + "\r\n";
}

void generate(const QString& path, int movements) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::exit(2);
    f.write(record("1121000418020005133224010124123120000000000000009783HOGAR"));
    char amount[16];
    for (int i = 0; i < movements; ++i) {
        const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
        char date[8];
        std::snprintf(date, sizeof date, "24%02d%02d", month, day);
        std::snprintf(amount, sizeof amount, "%c%014d", i % 3 ? '1' : '2', 100 + (i * 7919) % 500000);
        f.write(record(QByteArray("22    0418") + date + date + "12034" + amount + "0000000000" + "RECIBO " + QByteArray::number(i)));
        f.write(record("2301COMERCIO NUMERO " + QByteArray::number(i % 977) + " MADRID"));
    }
    f.write(record("3321000418020005133200000000000000000000000000000000000000"));
    f.write(record("88999999999999999999"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    const int movements = argc > 1 ? std::atoi(argv[1]) : 200000;
    Schema::CreateDatabase(Conexion(), dir.path() + QStringLiteral("/VMDB2.mdb"));
    Conexion().Execute(QStringLiteral("INSERT INTO CUENTAS (NombreCUE, NumeroCUE, TipoCUE, NotasCUE) VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("BANCO"), QStringLiteral("2100-0418-45-0200051332"), QStringLiteral("Cuenta Corriente"), QString()});
    YesPrompter prompter;
    Prompter::setInstance(&prompter);
    NoChoice elector;

    const QString path = dir.path() + QStringLiteral("/extracto.n43");
    generate(path, movements);
    const double megabytes = QFile(path).size() / 1048576.0;

    int read = 0;
    const double readMs = 1e3 * BenchTiming::Best(3, [&] {
        cFicheroBancario reader(elector);
        reader.CargarFichero(path);
        read = reader.Movs().Count();
    });
    QByteArray wcOut;
    const double wcMs = 1e3 * BenchTiming::Best(3, [&] {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), path});
        wc.waitForFinished(-1);
        wcOut = wc.readAllStandardOutput().trimmed();
    });
    Prompter::setInstance(nullptr);

    std::printf("Norma 43 file: %d movements, %.1f MB (wc -l: %s)\n", movements, megabytes, wcOut.split(' ').value(0).constData());
    std::printf("read by cFicheroBancario: %8.1f ms  (%d movements kept)\n", readMs, read);
    std::printf("wc -l of the same file:   %8.1f ms\n", wcMs);
    std::printf("ratio read / wc -l:       %8.1f\n", wcMs > 0 ? readMs / wcMs : 0.0);
    std::printf("target: read under 500 ms: %s\n", readMs < 500 ? "met" : "NOT met");
    return read == movements ? 0 : 1;
}
