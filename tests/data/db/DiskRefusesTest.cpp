// A disk that refuses a write halfway (full, or failing), below SQLite: posting and compaction
// tell the user the Spanish reason, leave the database exactly as it was, and the program goes on
// once the disk is sound again.

#include "DiscoQueFalla.h"
#include "SqliteTool.h"
#include "TestDatabase.h"
#include "TextosDisco.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <cerrno>

namespace {

struct Caso {
    int error;             // what the disk says
    qint32 numero;         // what the user is told
    long long permitidos;  // bytes it takes before it refuses
};

// Nothing at all; part of the journal; the journal and part of the database pages.
const Caso kCasos[] = {
    {ENOSPC, ErrNum::DatabaseFull, 0},   {ENOSPC, ErrNum::DatabaseFull, 3000},   {ENOSPC, ErrNum::DatabaseFull, 40000},
    {EIO, ErrNum::DatabaseDiskError, 0}, {EIO, ErrNum::DatabaseDiskError, 3000}, {EIO, ErrNum::DatabaseDiskError, 40000},
};

std::string nombre(const Caso& c) {
    return std::string(c.error == ENOSPC ? "ENOSPC" : "EIO") + " after " + std::to_string(c.permitidos) + " bytes";
}

QByteArray huella() {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto& fila : Conexion().Query("SELECT * FROM APUNTES ORDER BY CodigoAPU").Rows())
        for (const QVariant& v : fila) h.addData(v.toString().toUtf8() + '|');
    return h.result();
}

// An account, a concept and enough rows that a posting in one transaction touches several pages
// of table and indexes.
void llenar(TestDatabase& t, int filas) {
    t.addAccount("CAJA");
    t.addConcept("LUZ", "GASTO");
    DbTransaction tr(Conexion());
    for (int i = 0; i < filas; ++i)
        t.addEntry(QDate(2024, 1, 1).addDays(i % 366), "LUZ", M("-12.5"), "CAJA", QString("Recibo %1").arg(i), QString(80, QChar('n')));
    tr.Commit();
}

void anotarVarios() {
    DbTransaction tr(Conexion());
    for (int i = 0; i < 40; ++i)
        BDreg().AnadirApunte(QDate(2024, 3, 3), "LUZ", QString("Nuevo %1").arg(i), "GASTO", M("45.6"), QString(200, QChar('x')), "CAJA");
    tr.Commit();
}

}  // namespace

TEST(DiskRefusesTest, APostingTheDiskRefusesIsToldInSpanishAndLeavesTheDatabaseAsItWas) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(nombre(c));
        TestDatabase t;
        llenar(t, 500);
        const QByteArray antes = huella();
        {
            DiscoQueFalla disco(t.programFolder(), c.permitidos, c.error);
            try {
                anotarVarios();
                ADD_FAILURE() << "stored on a disk that refused the write";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), c.numero);
                EXPECT_EQ(e.description(), TextoDiscoEsperado(c.numero, t.dbPath()));
            }
            EXPECT_GT(disco.rechazos(), 0);
        }
        // The disk is sound again: whatever the refused write left behind (a journal to play
        // back) is undone, the database is as it was, and the next posting is stored.
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
        EXPECT_EQ(huella(), antes);
        EXPECT_EQ(Conexion().Scalar("PRAGMA integrity_check").toString(), "ok");
        anotarVarios();
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 540);
    }
}

TEST(DiskRefusesTest, ACompactionTheDiskRefusesIsToldInSpanishAndLeavesTheDatabaseAsItWas) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(nombre(c));
        TestDatabase t;
        llenar(t, 3000);
        Conexion().Execute("DELETE FROM APUNTES WHERE CodigoAPU % 2 = 0");  // room to give back
        const QByteArray antes = huella();
        t.prompter.onMessage = [](const PromptCall& p) { return p.style == (Vb::YesNo | Vb::Question) ? Vb::Yes : Vb::OK; };
        {
            DiscoQueFalla disco(t.programFolder(), c.permitidos, c.error);
            ModBD::CompactarDB();
            EXPECT_GT(disco.rechazos(), 0);
        }
        ASSERT_EQ(t.prompter.messageCount(), 2);
        // No error number: the user reads what happened and what to do.
        EXPECT_EQ(t.prompter.messages().at(1),
                  QString::fromUtf8("Error al compactar la base de datos:\r\n") + TextoDiscoEsperado(c.numero, t.dbPath()));
        ASSERT_TRUE(Conexion().IsOpen());
        EXPECT_EQ(huella(), antes);
        EXPECT_EQ(Conexion().Scalar("PRAGMA integrity_check").toString(), "ok");
    }
}
