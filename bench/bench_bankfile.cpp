// Reading a large Norma 43 statement (not importing it): a generated file of 200,000 movements,
// each with its text record, read by cFicheroBancario next to `wc -l` of the same file. A file
// over the reader's cap (50 MB, about 320,000 movements) is no statement: the reader refuses it,
// and what is measured then is that refusal, with no goal of reading.
// Usage: bench_bankfile [movements]

#include "BenchTiming.h"
#include "Prompter.h"
#include "SettingsStore.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "data/statements/cFicheroBancario.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {
// Says yes to the account confirmation; nothing else is asked.
class YesPrompter : public Prompter {
public:
    // Every message text the reader shows is kept, so the over-cap run can check that the user was
    // told why.
    QStringList avisos;
    int MsgBox(const QString& texto, int, const QString&) override {
        avisos << texto;
        return Vb::Yes;
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

class NoChoice : public cFicheroBancario::Elector {
public:
    // Returns false to every account choice and leaves the name untouched.
    bool ElegirCuenta(QString&) override { return false; }
};

QByteArray record(QByteArray s) {
    // Pads with spaces to 80 bytes, cuts anything longer to 80 and ends with CRLF, so each record
    // takes 82 bytes.
    s.append(QByteArray(std::max<qsizetype>(0, 80 - s.size()), ' '));
    return s.left(80) + "\r\n";
}

void generate(const QString& path, int movements) {
    QFile f(path);
    BenchTiming::Check(f.open(QIODevice::WriteOnly), "the statement file could not be written");
    f.write(record("1121000418020005133224010124123120000000000000009783HOGAR"));
    char amount[16];
    for (int i = 0; i < movements; ++i) {
        // Days run 1 to 28 and months 1 to 12, so every date is valid. Two of every three amounts
        // carry sign '1' and the rest '2'. Example: i = 1 gives the date 240102 and the amount 1
        // followed by 00000000008019 (100 + 7919).
        const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
        char date[8];
        std::snprintf(date, sizeof date, "24%02d%02d", month, day);
        std::snprintf(amount, sizeof amount, "%c%014d", i % 3 ? '1' : '2', 100 + (i * 7919) % 500000);
        // The splitter relies on these offsets: the date at 10, the sign at 27, the 14 digits at
        // 28 to 41 and the text from 52.
        f.write(record(QByteArray("22    0418") + date + date + "12034" + amount + "0000000000" + "RECIBO " + QByteArray::number(i)));
        f.write(record("2301COMERCIO NUMERO " + QByteArray::number(i % 977) + " MADRID"));
    }
    f.write(record("3321000418020005133200000000000000000000000000000000000000"));
    f.write(record("88999999999999999999"));
}

// The floor: the same file split into the same fields by a plain loop: the date of each
// movement as a day number, its signed amount in hundredths, and its notes (the bank's text of
// the "22" record, and that of the "23" record after it), each kept in a list.
struct Campos {
    int dia;
    long long centimos;
    std::string notas;
};

std::string recortado(const char* p, size_t n) {
    size_t a = 0;
    while (a < n && p[a] == ' ') ++a;
    while (n > a && p[n - 1] == ' ') --n;
    return std::string(p + a, n - a);
}

size_t separarCampos(const QString& path) {
    QFile f(path);
    BenchTiming::Check(f.open(QIODevice::ReadOnly), "the statement file could not be read");
    const QByteArray datos = f.readAll();
    std::vector<Campos> movimientos;
    // Each movement takes two 82-byte records (164 bytes), so size / 160 reserves a few more slots
    // than there are movements.
    movimientos.reserve(size_t(datos.size() / 160));
    const char* p = datos.constData();
    const char* fin = p + datos.size();
    auto dos = [](const char* d) { return (d[0] - '0') * 10 + (d[1] - '0'); };
    while (p < fin) {
        const char* e = p;
        while (e < fin && *e != '\r' && *e != '\n') ++e;
        const size_t n = size_t(e - p);
        // Only a 22 record of at least 42 bytes, enough to hold the amount, starts a movement. The
        // 11, 33 and 88 records match neither branch and are skipped.
        if (n >= 42 && p[0] == '2' && p[1] == '2') {
            Campos c;
            // Bytes 10 to 15 are the year, month and day, with the year read as 20yy; 240101 gives
            // 1 January 2024 as a Julian day number.
            c.dia = QDate(2000 + dos(p + 10), dos(p + 12), dos(p + 14)).toJulianDay();
            long long v = 0;
            for (int i = 28; i < 42; ++i) v = v * 10 + (p[i] - '0');
            // Sign 1 makes the amount negative: 1 followed by 00000000008019 gives -8019
            // hundredths.
            c.centimos = p[27] == '1' ? -v : v;
            // The 22 record's text is at most 28 bytes from offset 52, trimmed of spaces at both
            // ends.
            c.notas = n > 52 ? recortado(p + 52, std::min<size_t>(28, n - 52)) : std::string();
            movimientos.push_back(std::move(c));
        } else if (n >= 4 && p[0] == '2' && p[1] == '3' && !movimientos.empty()) {
            movimientos.back().notas += "\r\n" + recortado(p + 4, std::min<size_t>(76, n - 4));
        }
        p = e;
        // A line may end with CRLF, a lone CR or a lone LF.
        if (p < fin && *p == '\r') ++p;
        if (p < fin && *p == '\n') ++p;
    }
    return movimientos.size();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    const int movements = argc > 1 ? std::atoi(argv[1]) : 200000;
    Schema::CreateDatabase(Conexion(), dir.path() + QStringLiteral("/VMDB2.mdb"));
    // This account's bank, branch and account digits are the ones in the header record that
    // generate writes.
    Conexion().Execute(QStringLiteral("INSERT INTO CUENTAS (NombreCUE, NumeroCUE, TipoCUE, NotasCUE) VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("BANCO"), QStringLiteral("2100-0418-45-0200051332"), QStringLiteral("Cuenta Corriente"), QString()});
    YesPrompter prompter;
    // The reader's prompts go to this prompter until it is unset again once the reader has run.
    Prompter::setInstance(&prompter);
    NoChoice elector;

    const QString path = dir.path() + QStringLiteral("/extracto.n43");
    generate(path, movements);
    const double megabytes = QFile(path).size() / 1048576.0;
    // The reader's cap on a statement's size.
    constexpr qint64 kTope = 50LL * 1024 * 1024;
    // At 164 bytes per movement, the 50 MB cap falls near 319,700 movements; above it, only the
    // refusal is timed.
    if (QFile(path).size() > kTope) {
        int kept = -1;
        // The list is cleared so that only messages from these three runs count.
        prompter.avisos.clear();
        const double ms = 1e3 * BenchTiming::Best(3, [&] {
                              cFicheroBancario reader(elector);
                              reader.CargarFichero(path);
                              kept = reader.Movs().Count();
                          });
        Prompter::setInstance(nullptr);
        // A refusal must keep no movement and must show the user a message.
        BenchTiming::Check(kept == 0 && !prompter.avisos.isEmpty(),
                           "a file of " + std::to_string(int(megabytes)) + " MB, over the reader's cap of 50 MB, was not refused as such");
        std::printf("Norma 43 file: %d movements, %.1f MB, over the reader's cap of 50 MB\n", movements, megabytes);
        std::printf("refused by cFicheroBancario, as it must be (no movement kept, the user told why): %.1f ms  [%s]\n", ms,
                    BenchTiming::LoadAverage().c_str());
        std::printf("no reading goal applies: nothing is read\n");
        return 0;
    }

    int read = 0;
    const double readMs = 1e3 * BenchTiming::Best(3, [&] {
                              cFicheroBancario reader(elector);
                              reader.CargarFichero(path);
                              read = reader.Movs().Count();
                          });
    QByteArray wcOut;
    // Best takes the best of three runs and returns seconds, hence the factor 1e3.
    const double wcMs = 1e3 * BenchTiming::Best(3, [&] {
                            QProcess wc;
                            BenchTiming::RunOrFail(wc, QStringLiteral("wc"), {QStringLiteral("-l"), path}, 600000);
                            wcOut = wc.readAllStandardOutput().trimmed();
                        });
    size_t separados = 0;
    const auto fig = BenchTiming::Interleaved(7, {{"reader",
                                                   [&] {
                                                       cFicheroBancario reader(elector);
                                                       reader.CargarFichero(path);
                                                       read = reader.Movs().Count();
                                                   }},
                                                  {"plain splitter", [&] { separados = separarCampos(path); }}});
    Prompter::setInstance(nullptr);
    // Both must find every movement written; otherwise the timings would compare unequal work.
    BenchTiming::Check(read == movements, "the reader kept " + std::to_string(read) + " of the " + std::to_string(movements) +
                                              " movements of the file: nothing to compare");
    BenchTiming::Check(separados == size_t(movements),
                       "the plain splitter found " + std::to_string(separados) + " of the " + std::to_string(movements) + " movements");

    // wc -l prints the count and then the path, so the first word is the count.
    std::printf("Norma 43 file: %d movements, %.1f MB (wc -l: %s)\n", movements, megabytes, wcOut.split(' ').value(0).constData());
    std::printf("read by cFicheroBancario: %8.1f ms  (%d movements kept)\n", readMs, read);
    std::printf("wc -l of the same file:   %8.1f ms\n", wcMs);
    // 0 is printed instead of dividing by a zero time.
    std::printf("ratio read / wc -l:       %8.1f\n", wcMs > 0 ? readMs / wcMs : 0.0);
    std::printf("target: read under 500 ms: %s\n", readMs < 500 ? "met" : "NOT met");
    BenchTiming::Check(wcOut.split(' ').value(0).toLongLong() > 0, "wc -l counted no line: the scale measured nothing");
    const bool met = BenchTiming::PrintRatio(
        qPrintable(QStringLiteral("statement reading by cFicheroBancario / a plain loop splitting the same file into "
                                  "the same fields (%1 movements), 7 interleaved rounds")
                       .arg(separados)),
        fig[0], fig[1], 1.5);
    // Both goals must hold: PrintRatio's goal of 1.5 for the reader against the splitter, and the
    // read under 500 ms.
    BenchTiming::Check(met && readMs < 500, "a goal was not met");
    return 0;
}
