// Damaged statements: thousands of random mutations of a valid Norma 43 file and a valid OFC file
// (bytes flipped, lines cut, dropped or repeated, stray line ends) are read to the end with no
// crash and no hang, and whatever is kept is a movement that could be posted. The seed is fixed, so
// a failure repeats; VELMORA_FUZZ_SEED picks another.

#include "StatementFixtures.h"
#include "StatementScripts.h"
#include "TestDatabase.h"
#include "data/program/ErrorPolicy.h"

#include <gtest/gtest.h>
#include <random>

using namespace fixtures;

namespace {
QByteArray mutate(const QByteArray& base, std::mt19937& rng) {
    auto pick = [&](int n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    QList<QByteArray> lines = base.split('\n');
    const int edits = 1 + pick(4);
    for (int e = 0; e < edits && !lines.isEmpty(); ++e) {
        QByteArray& line = lines[pick(int(lines.size()))];
        switch (pick(7)) {
            case 0:  // flip a byte to anything
                if (!line.isEmpty()) line[pick(int(line.size()))] = char(pick(256));
                break;
            case 1:  // flip a byte to a digit or a blank, to reach deeper into the fields
                if (!line.isEmpty()) line[pick(int(line.size()))] = "0123456789 -.,"[pick(14)];
                break;
            case 2:
                line.truncate(pick(int(line.size()) + 1));
                break;  // cut the line
            case 3:
                lines.insert(pick(int(lines.size())), QByteArray(line));
                break;  // repeat a line
            case 4:
                lines.removeAt(pick(int(lines.size())));
                break;
            case 5:
                line.insert(pick(int(line.size()) + 1), "\r\n\v\f"[pick(4)]);
                break;  // stray control
            case 6:
                line.append(QByteArray(pick(200), char(pick(256))));
                break;
        }
    }
    return lines.join('\n');
}

QByteArray norma43() {
    QList<QByteArray> l{n43Header("1234", "5678", "0123456789", "240101", "240131")};
    for (int i = 0; i < 12; ++i) {
        l << n43Movement("240115", i % 2 ? '1' : '2', "00000000012345", "RECIBO");
        if (i % 3) l << n43Text("TEXTO DEL BANCO");
    }
    l << n43End("1234", "5678", "0123456789") << n43Header("2100", "0418", "0200051332", "240201", "240229")
      << n43Movement("240203", '1', "00000000000050", "OTRA") << n43End("2100", "0418", "0200051332") << n43Close();
    return join(l);
}

QByteArray ofc() {
    QList<QByteArray> l = ofcStatement("1234", "5678", "010123456789", "20240101", "240131");
    for (int i = 0; i < 10; ++i) l += ofcTransaction("20240110", i % 2 ? "-12.50" : "7,25", "NOMBRE", "MEMO");
    l += ofcEnd();
    return join(l);
}
}  // namespace

TEST(StatementFuzzTest, DamagedFilesAreReadSafely) {
    TestDatabase t;
    t.addAccount("BANCO", "Cuenta Corriente", "1234-5678-01-0123456789");
    t.addAccount("CAJA");
    bool ok = false;
    const unsigned seed = qEnvironmentVariableIntValue("VELMORA_FUZZ_SEED", &ok);
    std::mt19937 rng(ok ? seed : 20240615u);
    const struct {
        const char* name;
        QByteArray base;
    } files[] = {{"fuzz.n43", norma43()}, {"fuzz.ofc", ofc()}};
    int movements = 0;
    for (const auto& f : files) {
        const QString path = t.path(QString::fromLatin1(f.name));
        for (int i = 0; i < 1500; ++i) {
            const QByteArray bytes = mutate(f.base, rng);
            write(path, bytes);
            ScriptedElector elector;
            elector.answers << "CAJA";
            cFicheroBancario reader(elector);
            t.prompter.clear();
            reader.CargarFichero(path);
            for (const Mov& m : reader.Movs()) {
                if (!m.Fecha().isValid() || m.CuentaDestino().isEmpty()) {
                    ADD_FAILURE() << f.name << " mutation " << i << ":\n" << bytes.toHex().constData();
                    return;
                }
            }
            movements += reader.Movs().Count();
        }
    }
    EXPECT_GT(movements, 0);  // the mutations leave most movements readable
    EXPECT_TRUE(ControlErrores().Stack().isEmpty());
}
