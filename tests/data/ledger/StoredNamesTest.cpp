// Every write that stores the name of an account or a concept checks, in its own transaction, that
// a row has it: one deleted meanwhile by another program (or from another window) is refused with
// words that name it and say why, and the household's file is left byte for byte as it was. The
// table below walks every such write; a second one shows that the check and the write are one
// transaction.

#include "MemorySource.h"
#include "ScriptedPrompter.h"
#include "SecondConnection.h"
#include "StatementScripts.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/budget/FilasPresupuesto.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Apuntes.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"
#include "data/ledger/NombreGuardado.h"
#include "data/legacy/ModBDImportar.h"
#include "data/periodic/ApuntesPeriodicos.h"
#include "data/periodic/Module1Periodicos.h"
#include "data/program/ErrorPolicy.h"
#include "data/statements/cFicheroBancario.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFile>

#include <functional>

namespace AP = ApuntesPeriodicos;

namespace {

const QDate kFecha(2024, 3, 1);

// The household the writes work on: the names they store (AGUA, CAJA) and others besides, an
// entry and a periodic payment of those others, and a due payment of AGUA on CAJA.
class Hogar {
public:
    Hogar() {
        db.session.setEjercicioActivo(2024);
        for (const char* c : {"CAJA", "BANCO"}) db.addAccount(c);
        db.addConcept("AGUA", "GASTO", "Recibo del agua");
        db.addConcept("LUZ", "GASTO", "Recibo de la luz");
        apunte = db.addEntry(kFecha, "LUZ", M("-10"), "BANCO");
        // Not due yet: start-up offers only the payment of AGUA.
        AP::Grabar(Conexion(), AP::PagosDeSerie({QDate(2024, 12, 1), "LUZ", "luz", M("-10"), "", "BANCO", 3, 1, {}}));
        pago = Conexion().LastInsertId();
        Conexion().Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
            "VALUES ('2024-02-01', 'AGUA', 'agua', -70000, 2024, '', 'CAJA')");
    }
    QByteArray archivo() const {
        QFile f(db.dbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestDatabase db;
    qint64 apunte = 0;
    qint64 pago = 0;
};

// What the user hears when a write that stores `nombre` finds it gone.
QString conceptoIdo(const QString& nombre) { return NombreGuardado::TextoConceptoDesaparecido(nombre); }
QString cuentaIda(const QString& nombre) { return NombreGuardado::TextoCuentaDesaparecida(nombre); }

// The words of a write refused for a name that has gone; none when it was stored.
QString rechazo(const std::function<void()>& escribir) {
    try {
        escribir();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::RelatedRecordRequired) << e.description().toStdString();
        return e.description();
    }
    return QString();
}

// One write that stores the concept `c` and the account `a` (either may be one it does not store);
// it returns the words of its refusal, as an error or as what the user was told.
struct Escritura {
    const char* que;
    bool concepto;  // whether it stores a concept's name (c), an account's (a), or both
    bool cuenta;
    std::function<QString(Hogar&, const QString& c, const QString& a)> escribir;
    // The words for a name that has gone, when the write says it in its own way.
    std::function<QString(const QString& nombre, bool esConcepto)> palabras = {};
};

const QList<Escritura>& Escrituras() {
    static const QList<Escritura> escrituras = {
        {"an entry (entry dialog, journal, statement)", true, true,
         [](Hogar&, const QString& c, const QString& a) {
             return rechazo([&] { BDreg().AnadirApunte(kFecha, c, "d", "GASTO", M("7.77"), "", a); });
         }},
        {"the origin of a transfer", false, true,
         [](Hogar&, const QString&, const QString& a) {
             return rechazo([&] { BDreg().AnadirTraspaso(kFecha, kFecha, "t", M("5"), "", a, "BANCO"); });
         }},
        {"the destination of a transfer", false, true,
         [](Hogar&, const QString&, const QString& a) {
             return rechazo([&] { BDreg().AnadirTraspaso(kFecha, kFecha, "t", M("5"), "", "BANCO", a); });
         }},
        {"an entry rewritten", true, true,
         [](Hogar& h, const QString& c, const QString& a) {
             return rechazo([&] { Apuntes::Modificar(Conexion(), h.apunte, {kFecha, c, "d", M("-1"), "", a}); });
         }},
        {"a periodic series", true, true,
         [](Hogar&, const QString& c, const QString& a) {
             return rechazo([&] { AP::Grabar(Conexion(), AP::PagosDeSerie({kFecha, c, "s", M("-3"), "", a, 3, 4, {}})); });
         }},
        {"the origin of a periodic transfer series", false, true,
         [](Hogar&, const QString&, const QString& a) {
             return rechazo([&] { AP::Grabar(Conexion(), AP::PagosDeTraspaso({kFecha, kFecha, a, "BANCO", M("5"), "t", "", 3, 2, {}})); });
         }},
        {"the destination of a periodic transfer series", false, true,
         [](Hogar&, const QString&, const QString& a) {
             return rechazo([&] { AP::Grabar(Conexion(), AP::PagosDeTraspaso({kFecha, kFecha, "BANCO", a, M("5"), "t", "", 3, 2, {}})); });
         }},
        {"a periodic payment rewritten", true, true,
         [](Hogar& h, const QString& c, const QString& a) {
             return rechazo([&] { AP::Actualizar(Conexion(), {h.pago, kFecha, c, "p", M("-2"), 2024, "", a}); });
         }},
        {"a due periodic payment posted", true, true,
         [](Hogar& h, const QString&, const QString&) {
             // The due payment names AGUA and CAJA; it is posted when the user says Yes.
             h.db.prompter.answer(Vb::Yes);
             Module1::IntroducirApuntesPeriodicos();
             return h.db.prompter.messages().value(1);
         },
         [](const QString& nombre, bool esConcepto) {
             return QStringLiteral("No se ha importado el apunte periódico; se le volverá a ofrecer.\r\n") +
                    (esConcepto ? conceptoIdo(nombre) : cuentaIda(nombre));
         }},
        {"a budget", true, false,
         [](Hogar&, const QString& c, const QString&) {
             std::array<Currency, 12> importes;
             importes.fill(M("8.33"));
             return FilasPresupuesto::Grabar(c, 2024, importes) == FilasPresupuesto::Grabado::SinConcepto
                        ? FilasPresupuesto::TextoSinConcepto(c)
                        : QString();
         },
         [](const QString& nombre, bool) { return FilasPresupuesto::TextoSinConcepto(nombre); }},
        {"a movement of a bank statement", true, true,
         [](Hogar& h, const QString& c, const QString& a) {
             ScriptedElector elector;
             cFicheroBancario lector(elector);
             Movs movs;
             movs.Add(kFecha, "RECIBO", M("-7.77"), a);
             lector.setMovs(movs);
             ScriptedDecisor decisor([&](const Mov& m, const QString&, int) { return accept(m, c, "GASTO"); });
             lector.Importar(decisor, 2024);
             // The refusal, then the count; the count alone when the entry was stored.
             return h.db.prompter.messageCount() > 1 ? h.db.prompter.messages().value(0) : QString();
         },
         [](const QString& nombre, bool esConcepto) {
             return QStringLiteral("No se ha podido guardar el apunte.\r\n") + (esConcepto ? conceptoIdo(nombre) : cuentaIda(nombre));
         }},
        {"the account of the old file's import", false, true,
         [](Hogar&, const QString&, const QString& a) {
             MemorySource viejo = oldData();
             try {
                 ModBD::CopiarTablas(Conexion(), viejo, a);
             } catch (const VbError& e) {
                 return e.description();
             }
             return QString();
         },
         [](const QString& nombre, bool) {
             return QStringLiteral("La cuenta ") + nombre +
                    QStringLiteral(", elegida para los apuntes y apuntes periódicos importados, no existe en la base de datos.");
         }},
        {"an account renamed", false, true,
         [](Hogar&, const QString&, const QString& a) {
             return rechazo([&] { ModCuentas::Modificar(a, {"CAJA NUEVA", "", "Efectivo", "", {}}); });
         }},
        {"a concept renamed", true, false,
         [](Hogar&, const QString& c, const QString&) {
             return rechazo([&] { ModConceptos::Modificar(c, {"AGUA NUEVA", "Agua", "GASTO", ""}); });
         }},
    };
    return escrituras;
}

// The statements the program's connection runs while `f` runs, as written.
QStringList sentencias(const std::function<void()>& f) {
    QStringList out;
    sqlite3_trace_v2(
        Conexion().Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* lista, void*, void* sql) {
            static_cast<QStringList*>(lista)->append(QString::fromUtf8(static_cast<const char*>(sql)).simplified());
            return 0;
        },
        &out);
    f();
    sqlite3_trace_v2(Conexion().Handle(), 0, nullptr, nullptr);
    return out;
}

}  // namespace

// Another program deletes the concept or the account a write is about to store, after it was
// chosen: the write is refused with words naming it, and nothing of it reaches the file.
TEST(StoredNamesTest, EveryWriteRefusesANameNoRowHasAndLeavesTheFileAsItWas) {
    for (const Escritura& e : Escrituras()) {
        for (const bool esConcepto : {true, false}) {
            if (!(esConcepto ? e.concepto : e.cuenta)) continue;
            SCOPED_TRACE(std::string(e.que) + (esConcepto ? ", its concept gone" : ", its account gone"));
            Hogar h;
            // Deleted as any SQLite program deletes (its foreign keys off): the periodic payments
            // that name the concept stay.
            SecondConnection(h.db.dbPath())
                .exec(esConcepto ? QStringLiteral("DELETE FROM CONCEPTOS WHERE CodigoCON = 'AGUA'")
                                 : QStringLiteral("DELETE FROM CUENTAS WHERE NombreCUE = 'CAJA'"));
            const QByteArray antes = h.archivo();
            const QString nombre = esConcepto ? QStringLiteral("AGUA") : QStringLiteral("CAJA");
            const QString dicho = e.escribir(h, "AGUA", "CAJA");
            const QString esperado = e.palabras ? e.palabras(nombre, esConcepto) : esConcepto ? conceptoIdo(nombre) : cuentaIda(nombre);
            EXPECT_EQ(dicho, esperado);
            EXPECT_TRUE(h.archivo() == antes) << "the file changed";
            EXPECT_EQ(Conexion().TransactionDepth(), 0);
        }
    }
}

// The same writes with their names there store them as their rows hold them, and look them up
// inside the transaction that writes them: after it begins, before the write, with no commit in
// between, so that no other program can delete a row between the check and the write.
TEST(StoredNamesTest, EveryWriteChecksItsNamesInsideItsOwnTransaction) {
    for (const Escritura& e : Escrituras()) {
        SCOPED_TRACE(e.que);
        Hogar h;
        // Names given in another case are stored as their rows hold them.
        Conexion().Execute("UPDATE CONCEPTOS SET CodigoCON = 'Agua' WHERE CodigoCON = 'AGUA'");
        Conexion().Execute("UPDATE CUENTAS SET NombreCUE = 'Caja' WHERE NombreCUE = 'CAJA'");
        Conexion().Execute("UPDATE APUPER SET ConceptoAPP = 'Agua', CuentaAPP = 'Caja' WHERE ConceptoAPP = 'AGUA'");
        QString dicho;
        const QStringList s = sentencias([&] { dicho = e.escribir(h, "agua", "caja"); });
        EXPECT_TRUE(dicho.isEmpty()) << dicho.toStdString();
        const auto primera = [&](const auto& es) {
            for (qsizetype i = 0; i < s.size(); ++i)
                if (es(s[i])) return i;
            return qsizetype(-1);
        };
        const auto ultima = [&](const auto& es) {
            for (qsizetype i = s.size() - 1; i >= 0; --i)
                if (es(s[i])) return i;
            return qsizetype(-1);
        };
        const qsizetype empieza = primera([](const QString& x) { return x.startsWith("BEGIN"); });
        const qsizetype busca = primera(
            [](const QString& x) { return x.startsWith("SELECT") && (x.contains(" FROM CUENTAS") || x.contains(" FROM CONCEPTOS")); });
        const qsizetype escribe = ultima([](const QString& x) { return x.startsWith("INSERT") || x.startsWith("UPDATE"); });
        const qsizetype termina = primera([](const QString& x) { return x == "COMMIT"; });
        ASSERT_GE(empieza, 0) << s.join('\n').toStdString();
        EXPECT_LT(empieza, busca) << s.join('\n').toStdString();
        EXPECT_LT(busca, escribe) << s.join('\n').toStdString();
        EXPECT_LT(escribe, termina) << s.join('\n').toStdString();
        // What the writes store names the rows as they hold them, never as they were given.
        for (const char* consulta : {"SELECT count(*) FROM APUNTES WHERE ConceptoAPU COLLATE BINARY IN ('agua', 'AGUA') "
                                     "OR CuentaAPU COLLATE BINARY IN ('caja', 'CAJA')",
                                     "SELECT count(*) FROM APUPER WHERE ConceptoAPP COLLATE BINARY IN ('agua', 'AGUA') "
                                     "OR CuentaAPP COLLATE BINARY IN ('caja', 'CAJA')",
                                     "SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE COLLATE BINARY IN ('agua', 'AGUA')"})
            EXPECT_EQ(Conexion().Scalar(QString::fromLatin1(consulta)).toInt(), 0) << consulta;
    }
}

// A rewrite keeps the names the row had, even where no row has them any more (an entry of an old
// import whose concept the old program left behind), but takes no other name no row has. A
// periodic payment's concept is the exception: the periodic table's key requires its row.
TEST(StoredNamesTest, ARewriteKeepsItsOwnNamesButTakesNoOtherNameNoRowHas) {
    struct Caso {
        const char* que;
        std::function<bool(Hogar&, const QString& c, const QString& a)> reescribir;
        qint64 Hogar::*codigo;
        const char* leer;       // the row's concept and account
        bool conservaConcepto;  // whether its own concept, gone, may stay
    } casos[] = {
        {"an entry",
         [](Hogar& h, const QString& c, const QString& a) {
             return Apuntes::Modificar(Conexion(), h.apunte, {kFecha, c, "d", M("-1"), "", a});
         },
         &Hogar::apunte, "SELECT ConceptoAPU || '|' || CuentaAPU FROM APUNTES WHERE CodigoAPU = ?", true},
        {"a periodic payment",
         [](Hogar& h, const QString& c, const QString& a) {
             return AP::Actualizar(Conexion(), {h.pago, kFecha, c, "p", M("-2"), 2024, "", a});
         },
         &Hogar::pago, "SELECT ConceptoAPP || '|' || CuentaAPP FROM APUPER WHERE CodigoAPP = ?", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Hogar h;
        const auto nombres = [&] { return Conexion().Scalar(c.leer, {h.*c.codigo}).toString(); };
        // Both names of the row have gone: given again, in any case, they stay as the row held them.
        SecondConnection(h.db.dbPath())
            .exec("DELETE FROM CONCEPTOS WHERE CodigoCON = 'LUZ'; DELETE FROM CUENTAS WHERE NombreCUE = 'BANCO'");
        if (c.conservaConcepto) {
            EXPECT_TRUE(c.reescribir(h, "luz", "banco"));
            EXPECT_EQ(nombres(), "LUZ|BANCO");
        } else {
            EXPECT_EQ(rechazo([&] { c.reescribir(h, "luz", "banco"); }), conceptoIdo("luz"));
            EXPECT_TRUE(c.reescribir(h, "AGUA", "banco"));
            EXPECT_EQ(nombres(), "AGUA|BANCO");
        }
        // Another concept that has gone is refused, and nothing changes; one that is there is taken.
        SecondConnection(h.db.dbPath()).exec("DELETE FROM CONCEPTOS WHERE CodigoCON = 'AGUA'");
        const QByteArray antes = h.archivo();
        EXPECT_EQ(rechazo([&] { c.reescribir(h, "AGUA", "BANCO"); }), conceptoIdo("AGUA"));
        EXPECT_TRUE(h.archivo() == antes);
        EXPECT_EQ(rechazo([&] { c.reescribir(h, "GAS", "BANCO"); }), conceptoIdo("GAS"));
        h.db.addConcept("GAS", "GASTO");
        EXPECT_TRUE(c.reescribir(h, "gas", "caja"));
        EXPECT_EQ(nombres(), "GAS|CAJA");
    }
}

// The check belongs to the write's transaction: asked outside one it is the program's own fault.
TEST(StoredNamesTest, TheCheckIsAskedOnlyInsideATransaction) {
    TestDatabase db;
    db.addAccount("CAJA");
    try {
        NombreGuardado::DeCuenta(Conexion(), "CAJA");
        ADD_FAILURE() << "checked outside a transaction";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::InvalidCall);
    }
    DbTransaction t(Conexion());
    EXPECT_EQ(NombreGuardado::DeCuenta(Conexion(), "caja"), "CAJA");
}
