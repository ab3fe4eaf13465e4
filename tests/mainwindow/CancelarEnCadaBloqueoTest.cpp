// Every operation of the program, from start-up and from the main window's commands, run once
// whole and then once for each moment at which it takes a lock on the household's database, with
// another program holding that lock at that moment and the user answering Cancelar at the
// question (BloqueoEnLaToma). The other program lets go once the user has answered. After each run:
// the program still runs (start-up may end where it cannot go on, once it has said why and named
// the file, but not once its path dialog got the file back); the file is byte for byte as it was,
// or as the whole run left it, or, for an operation made of steps each stored whole (start-up and
// the upgrades), as one of those steps left it; the engine finds the file sound; no row names an
// account or a concept that no row has, unless one did before; the question says that nothing was
// stored only when nothing was, and that something was only when it was; and nothing in a message,
// the path dialog or the status line says that something was done that was not, nor asks for a
// Reintentar it does not offer.

#include "../data/statements/StatementFixtures.h"
#include "BloqueoEnLaToma.h"
#include "CraftedArchive.h"
#include "OldDatabases.h"
#include "ScriptedDataDialogs.h"
#include "ScriptedVisor.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "budget/FrmPresup2.h"
#include "budget/FrmPresupuesto.h"
#include "charts/FrmGrafico.h"
#include "charts/FrmSelect.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/db/Schema.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/program/SingleInstance.h"
#include "data/reports/Listados.h"
#include "journal/FrmApuntes.h"
#include "journal/frmNuevoApunte.h"
#include "journal/frmTraspasos.h"
#include "mainwindow/ComandosBaseDatos.h"
#include "mainwindow/FrmEjercicio.h"
#include "mainwindow/Module1Main.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmSelFechas.h"
#include "mainwindow/frmSplash.h"
#include "masterdata/FrmConceptos2.h"
#include "masterdata/FrmCuentas2.h"
#include "masterdata/FrmNuevaCuenta.h"
#include "masterdata/FrmNuevoConcepto.h"
#include "periodic/FrmApuPer2.h"
#include "periodic/frmNuevoApuPer.h"
#include "periodic/frmTraspasosPer.h"
#include "tools/FrmImportar2.h"
#include "tools/FrmMsgImportar.h"
#include "tools/frmOpciones.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/KeyToolBar.h"
#include "widgets/frmSelCuenta.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>

namespace {

const QString kActualizar = QStringLiteral("La Base de Datos necesita ser actualizada. ¿Desea Continuar?");
QString Actualizada(int n) { return QStringLiteral("La Base de Datos ha sido Actualizada con Exito a la versión ") + QString::number(n); }

// Answers the modal windows an operation opens, each by its class and the number of times a window
// of that class has shown in this run (0 the first time). A window without an answer is closed.
class Respondedor : public QObject {
public:
    using Respuesta = std::function<void(QWidget*, int vez)>;
    explicit Respondedor(std::map<QString, Respuesta> respuestas) : m_respuestas(std::move(respuestas)) {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] { Mirar(); });
        m_timer.start();
    }
    QStringList vistas;  // the classes of the windows answered, in order

private:
    void Mirar() {
        QWidget* w = QApplication::activeModalWidget();
        if (m_ocupado || !w || !w->isVisible()) return;
        for (const QPointer<QWidget>& r : std::as_const(m_enCurso))
            if (r == w) return;
        const QString clase = QString::fromLatin1(w->metaObject()->className());
        vistas << clase;
        const int vez = m_veces[clase]++;
        const auto it = m_respuestas.find(clase);
        m_ocupado = true;
        QPointer<QWidget> ventana(w);
        const Respuesta respuesta = it == m_respuestas.end() ? Respuesta() : it->second;
        // From the event loop, so that a window it opens in turn is answered too.
        QMetaObject::invokeMethod(
            this,
            [this, ventana, respuesta, vez] {
                m_ocupado = false;
                if (!ventana) return;
                m_enCurso.append(ventana);
                if (respuesta) respuesta(ventana, vez);
                else if (auto* d = qobject_cast<QDialog*>(ventana.data())) d->reject();
                else ventana->close();
                m_enCurso.removeOne(ventana);
            },
            Qt::QueuedConnection);
    }

    std::map<QString, Respuesta> m_respuestas;
    QMap<QString, int> m_veces;
    QTimer m_timer;
    bool m_ocupado = false;
    QList<QPointer<QWidget>> m_enCurso;
};

// The answer of a window: `accion`, also when it shows again (a write given up at the lock brings
// the dialog back with what was typed, and the user, the other program gone, tries again); a
// window that keeps coming back is closed.
template <typename T>
Respondedor::Respuesta Responder(std::function<void(T*)> accion) {
    return [accion](QWidget* w, int vez) {
        if (vez < 3) {
            if (T* d = qobject_cast<T*>(w)) return accion(d);
            ADD_FAILURE() << "unexpected window " << w->metaObject()->className();
        }
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        else w->close();
    };
}

// The visible top-level window of a class, if one is open.
template <typename T>
T* Abierta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Selects the row of a browse window whose column `col` shows `texto`; false when none does.
bool ElegirFila(BrowseForm* w, int col, const QString& texto) {
    if (!w) return false;
    FlexGrid* g = w->grdDataGrid;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == texto) {
            g->SetRow(r);
            return true;
        }
    return false;
}

// An item of a list, as the user chooses it (the window hears of it as of the user's choice). A
// list that went back to its earlier item (what the choice reads was given up at the lock) is
// chosen again, as the user who sees it does.
void Elegir(QComboBox* lista, const char* texto) {
    for (int vez = 0; vez < 2 && lista->currentText() != QLatin1String(texto); ++vez)
        lista->setCurrentIndex(lista->findText(QLatin1String(texto)));
}

// A toolbar button of a browse window, as the user presses it.
void Boton(BrowseForm* w, const char* clave) {
    if (w) w->TBMoveBt->Button(QLatin1String(clave))->trigger();
}

// What the user does in the browse window `ventana` opened: the button `clave` on the row whose
// column `col` shows `texto`.
template <typename V>
std::function<void()> EnLaFila(V ventana, int col, const char* texto, const char* clave) {
    return [=] {
        if (ElegirFila(ventana(), col, QString::fromUtf8(texto))) Boton(ventana(), clave);
    };
}

// The edit dialog of an entry, answered with another amount and Aceptar.
Respondedor::Respuesta OtroImporte(const char* importe) {
    return Responder<frmNuevoApunte>([=](frmNuevoApunte* d) {
        d->txtImporte->setText(QLatin1String(importe));
        d->CmdAceptar->click();
    });
}

// What the user does in the budget window: the yearly amount `importe` for `concepto`, then the
// button `boton` (Aceptar or Aplicar).
std::function<void()> Presupuestar(const char* concepto, const char* importe, QPushButton* FrmPresupuesto::*boton) {
    return [=] {
        FrmPresupuesto* w = Abierta<FrmPresupuesto>();
        if (!w) return;
        Elegir(w->CmbConceptos, concepto);
        if (w->CmbConceptos->currentText() != QLatin1String(concepto)) return;
        QApplication::setActiveWindow(w);
        w->OptAno->click();
        w->TxtMes[0]->setFocus(Qt::TabFocusReason);
        w->TxtMes[0]->setText(QLatin1String(importe));
        w->OptAno->setFocus(Qt::TabFocusReason);
        (w->*boton)->click();
    };
}

// What a text says was done, and what makes it true.
struct Dicho {
    QString texto;  // the start of a message, or a status line text
    std::function<bool()> cierto;
    bool operator==(const Dicho& otro) const { return texto == otro.texto; }
};

struct Operacion {
    const char* nombre;
    bool arranque = false;  // the start-up; otherwise a command of the running program
    // Makes the household's file at the path given (a new file), once: each run starts from a copy.
    std::function<void(const QString& ruta)> archivo;
    // Files the operation reads besides the database (a backup, a statement), made once in the
    // folder given, which lives for the whole sweep.
    std::function<void(const QString& carpeta)> aparte;
    // Settings, session and scripted answers of each run, before it starts.
    std::function<void(TestEnvironment& env)> ajustes;
    // The menu item whose command runs the operation, then what the user does in the window it
    // opened.
    const char* item = nullptr;
    std::function<void()> luego;
    // The answers of the modal windows; message boxes get Sí at a question, else their default.
    std::map<QString, Respondedor::Respuesta> ventanas;
    // What the whole run leaves (checked after it, to know that the sweep drives the operation).
    std::function<bool()> hecha;
    // Texts that say the operation, or a step of it, was done; the command's text after it in the
    // status line is one of them, true when the operation is whole.
    QList<Dicho> dichos;
    // The transactions a whole run commits.
    int pasos = 1;
    // Whether the operation is made of steps, each stored whole, after any of which the file may be
    // left (start-up; the upgrades; an import and the fiscal year fixed again after it).
    bool porPasos = false;
    // Whether files are told apart by what they hold rather than byte for byte: the operation
    // stores password hashes, salted anew each time.
    bool porContenido = false;
    // What makes the command's text after it true, when not the operation whole ("Presupuestos"
    // names the window opened; "Opciones Modificadas" the options saved, whatever the database).
    std::function<bool()> despuesCierto;
    // The household's file, in the program folder, when it is not "VMDB2.mdb" (the one opened first).
    const char* vigilado = "VMDB2.mdb";
    // There is no household's file before the operation (the first start makes it).
    bool sinArchivo = false;
    // What the user does in the path dialog before giving the household's file back.
    std::function<void()> enLaRuta;
};

// One run of an operation, and what it left.
struct Corrida {
    bool llegado = false;  // the lock was met
    int tomas = 0;
    bool hecha = false;
    std::optional<int> fin;     // the exit code, when the program ended
    QString ruta;               // the household's file
    QStringList mensajes;       // the message boxes and the path dialog's reasons, in order
    QStringList falsos;         // texts that said something was done that was not
    QStringList callados;       // what was done and stored, and never said
    QString ultimo;             // the last message box
    QByteArray huella;          // the file at the end (its digest)
    QList<QByteArray> estados;  // the file after each transaction (the whole run only; digests)
    QStringList huerfanas;      // rows that name an account or concept no row has
    QString integridad;         // the engine's check of the file
    qint64 ms = 0;
};

// The rows that name an account or a concept that no row has (tables a file lacks are skipped).
QStringList Huerfanas(const QString& ruta) {
    QStringList out;
    SecondConnection db(ruta);
    const struct {
        const char* tabla;
        const char* columna;
        const char* padre;
        const char* clave;
    } referencias[] = {
        {"APUNTES", "CuentaAPU", "CUENTAS", "NombreCUE"},         {"APUNTES", "ConceptoAPU", "CONCEPTOS", "CodigoCON"},
        {"APUPER", "CuentaAPP", "CUENTAS", "NombreCUE"},          {"APUPER", "ConceptoAPP", "CONCEPTOS", "CodigoCON"},
        {"PRESUPUESTO", "ConceptoPRE", "CONCEPTOS", "CodigoCON"}, {"CONCEPTOSLINEAS", "CuentaCONL", "CUENTAS", "NombreCUE"},
    };
    for (const auto& r : referencias) {
        const QString sql = QStringLiteral(
                                "SELECT group_concat(rowid || ':' || %2, ',') FROM %1 WHERE ifnull(%2, '') <> '' AND %2 NOT IN "
                                "(SELECT %4 FROM %3)")
                                .arg(QLatin1String(r.tabla), QLatin1String(r.columna), QLatin1String(r.padre), QLatin1String(r.clave));
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
            sqlite3_column_type(st, 0) != SQLITE_NULL) {
            for (const QString& fila : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).split(QLatin1Char(',')))
                out << QLatin1String(r.tabla) + QLatin1Char('.') + fila;
        }
        sqlite3_finalize(st);  // a table or column an older file lacks prepares nothing
    }
    return out;
}

// What a file holds, as rows: its schema, its mark and every table's rows in order, with the hashes
// of passwords masked (each is salted anew). For an operation that stores such hashes, whose file
// is never the same twice byte for byte.
QByteArray Contenido(const QByteArray& bytes) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    auto* copia = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(bytes.size())));
    std::memcpy(copia, bytes.constData(), size_t(bytes.size()));
    sqlite3_deserialize(db, "main", copia, bytes.size(), bytes.size(), SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    QByteArray out;
    const auto leer = [&](const QByteArray& sql, bool enmascarar) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const QByteArray v(reinterpret_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
                out += (enmascarar && v.startsWith("$argon2") ? QByteArray("<clave>") : v) + '|';
            }
            out += '\n';
        }
        sqlite3_finalize(st);
    };
    leer("PRAGMA user_version", false);
    leer("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", false);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
    QList<QByteArray> tablas;
    while (st && sqlite3_step(st) == SQLITE_ROW) tablas << reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    for (const QByteArray& t : tablas) leer("SELECT * FROM \"" + t + "\" ORDER BY rowid", true);
    sqlite3_close(db);
    return out;
}

// The digest by which the sweep tells files apart.
QByteArray Huella(const QByteArray& bytes, bool porContenido) {
    return QCryptographicHash::hash(porContenido ? Contenido(bytes) : bytes, QCryptographicHash::Sha1);
}

// The engine's own check of a file, as any SQLite program makes it.
QString Integridad(const QString& ruta) {
    SecondConnection db(ruta);
    return db.scalar(QStringLiteral("PRAGMA integrity_check"));
}

// A path dialog always answered with the household's file: the user, told why it did not open,
// gives it again once the other program has let go.
// An operation may have the user do something else there first (`antes`, a restore).
class RutaDeNuevo : public ScriptedDataDialogs {
public:
    RutaDeNuevo(QString ruta, std::function<void()> antes) : m_ruta(std::move(ruta)), m_antes(std::move(antes)) {}
    QString AskDatabasePath(const QString& motivo, const QString&) override {
        reasons << motivo;
        if (reasons.size() > 3) return QString();
        if (m_antes) m_antes();
        return m_ruta;
    }

private:
    QString m_ruta;
    std::function<void()> m_antes;
};

// Empties a folder of the test's world, for the next run to start afresh.
void Vaciar(const QString& carpeta) {
    QDir dir(carpeta);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (fi.isDir() && !fi.isSymLink()) QDir(fi.absoluteFilePath()).removeRecursively();
        else QFile::remove(fi.absoluteFilePath());
    }
}

void Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) << ruta.toStdString();
    f.write(bytes);
}

// The folder of the files an operation reads besides the database, for the sweep under way, and
// the viewer that records the reports of the run under way.
QString g_aparte;
ScriptedVisor* g_visor = nullptr;

// One run in `env`, whose program and settings folders it empties first; the lock is met at the
// nth taking (0: never).
Corrida Correr(TestEnvironment& env, const Operacion& op, const QByteArray& archivo, int n) {
    Corrida c;
    QElapsedTimer reloj;
    reloj.start();
    const QString cwd = QDir::currentPath();
    Vaciar(env.programFolder());
    Vaciar(env.settingsFolder());
    env.prompter.clear();
    if (op.arranque) env.session.notStarted();
    else env.session.startAsAnonymousUser();
    const QString ruta = env.path(QString::fromLatin1(op.vigilado));
    c.ruta = ruta;
    if (!op.sinArchivo) Escribir(ruta, archivo);
    if (!op.arranque && ruta != env.path(QStringLiteral("VMDB2.mdb"))) Escribir(env.path(QStringLiteral("VMDB2.mdb")), archivo);
    RutaDeNuevo dialogos(ruta, op.enLaRuta);
    ScriptedVisor visor;
    g_visor = &visor;
    BloqueoEnLaToma bloqueo(ruta);
    bloqueo.Grabar(n == 0);
    const QString pregunta = EsperaBloqueo::TextoBloqueada(ruta);
    const QString preguntaTrasGuardar = EsperaBloqueo::TextoBloqueada(ruta, true);
    // The file when the user last answered Sí: what follows that answer is what the user has just
    // agreed to, and may be an operation of its own.
    QByteArray alSi = archivo;
    env.prompter.onMessage = [&](const PromptCall& p) {
        if (p.prompt == pregunta || p.prompt == preguntaTrasGuardar) {
            // The question never says that nothing was stored once something of what the user
            // last agreed to was, nor that something was when nothing of the operation was.
            const QByteArray ahora = bloqueo.Ahora();
            if (p.prompt == pregunta && ahora != alSi) c.falsos << QStringLiteral("(stored before the question) ") + p.prompt;
            if (p.prompt == preguntaTrasGuardar && ahora == archivo) c.falsos << QStringLiteral("(nothing stored) ") + p.prompt;
            bloqueo.Soltar();
            return int(Vb::Cancel);
        }
        if ((p.style & 7) != Vb::YesNo) return 0;
        alSi = bloqueo.Ahora();
        return int(Vb::Yes);
    };
    if (op.ajustes) op.ajustes(env);
    std::optional<Dicho> despues;
    {
        Respondedor respondedor(op.ventanas);
        try {
            if (op.arranque) {
                bloqueo.Armar(n);
                if (!Module1::Main()) ADD_FAILURE() << "start-up returned false";
            } else {
                Conexion().Open(env.path(QStringLiteral("VMDB2.mdb")));
                env.session.setEjercicioActivo(2024).setTiposCuenta(Module1::TiposDeCuenta());
                Module1::FormatosMonedas();
                frmMain& w = frmMain::instance();
                w.show();
                if (const QString texto = w.Comando(QLatin1String(op.item))->despues; !texto.isEmpty())
                    despues = Dicho{texto, op.despuesCierto ? op.despuesCierto : op.hecha ? op.hecha : [] { return true; }};
                bloqueo.Armar(n);
                w.Click(QLatin1String(op.item));
                if (op.luego) op.luego();
            }
        } catch (const ProgramEnded& e) {
            c.fin = e.code;
        }
    }
    c.llegado = bloqueo.Llegado();
    c.tomas = bloqueo.Tomas();
    bloqueo.Desarmar();
    for (const PromptCall& p : env.prompter.calls) c.mensajes << p.prompt;
    c.mensajes << dialogos.reasons;
    if (!env.prompter.calls.isEmpty()) c.ultimo = env.prompter.calls.constLast().prompt;
    const QString estado = frmMain::isLoaded() ? frmMain::instance().Estado() : QString();
    c.hecha = !op.hecha || op.hecha();
    QList<Dicho> dichos = op.dichos;
    if (despues) dichos << *despues;
    for (const Dicho& d : dichos) {
        const bool dicho = estado == d.texto ||
                           std::any_of(c.mensajes.cbegin(), c.mensajes.cend(), [&](const QString& m) { return m.startsWith(d.texto); });
        const bool cierto = d.cierto();
        if (dicho && !cierto) c.falsos << d.texto;
        // What was stored is told, so that the lock's question ("sin guardar nada") is not the
        // last word on it.
        if (!dicho && cierto && op.dichos.contains(d)) c.callados << d.texto;
    }
    for (const QString& m : c.mensajes)
        if (m != pregunta && m != preguntaTrasGuardar && m.contains(QStringLiteral("pulse Reintentar"))) c.falsos << m;
    // The path dialog offers no Reintentar either.
    for (const QString& m : dialogos.reasons)
        if (m.contains(QStringLiteral("pulse Reintentar"))) c.falsos << QStringLiteral("(in the path dialog) ") + m;
    if (frmMain::isLoaded()) {
        frmMain::instance().CerrarOtrasVentanas();
        frmMain::unload();
    }
    frmSplash::Descargar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Conexion().Close();
    SingleInstance::Release();
    QDir::setCurrent(cwd);
    for (const QByteArray& bytes : bloqueo.Estados()) c.estados << Huella(bytes, op.porContenido);
    c.huella = Huella(ReadWholeFile(ruta), op.porContenido);
    if (QFileInfo::exists(ruta)) {
        c.huerfanas = Huerfanas(ruta);
        c.integridad = Integridad(ruta);
    } else {
        c.integridad = QStringLiteral("ok");  // no file, as before a first start
    }
    env.prompter.onMessage = nullptr;
    g_visor = nullptr;
    c.ms = reloj.elapsed();
    return c;
}

void PrintTo(const Operacion& op, std::ostream* os) { *os << op.nombre; }

class CancelarEnCadaBloqueoTest : public ::testing::TestWithParam<Operacion> {};

TEST_P(CancelarEnCadaBloqueoTest, CancelarAtEachLockLeavesTheProgramRunningTheFileWholeAndClaimsNothing) {
    const Operacion& op = GetParam();
    EsperaBloqueo::SetBusyTimeout(0);
    TestEnvironment env;
    QTemporaryDir aparte;
    if (op.aparte) op.aparte(aparte.path());
    QByteArray archivo;
    {
        const QString ruta = aparte.path() + QStringLiteral("/origen.mdb");
        op.archivo(ruta);
        archivo = ReadWholeFile(ruta);
        QFile::remove(ruta);
    }
    const QStringList huerfanasAntes = [&] {
        const QString ruta = aparte.path() + QStringLiteral("/antes.mdb");
        Escribir(ruta, archivo);
        const QStringList h = Huerfanas(ruta);
        QFile::remove(ruta);
        return h;
    }();
    g_aparte = aparte.path();

    const Corrida entera = Correr(env, op, archivo, 0);
    ASSERT_FALSE(entera.fin.has_value()) << "the whole run ended the program with " << *entera.fin << "\n"
                                         << entera.mensajes.join('\n').toStdString();
    ASSERT_TRUE(entera.hecha) << "the whole run did not do it\n" << entera.mensajes.join('\n').toStdString();
    EXPECT_TRUE(entera.falsos.isEmpty()) << entera.falsos.join('\n').toStdString();
    ASSERT_GT(entera.tomas, 0);
    const QByteArray inicial = Huella(archivo, op.porContenido);
    QSet<QByteArray> pasos(entera.estados.cbegin(), entera.estados.cend());
    pasos.remove(inicial);
    EXPECT_EQ(pasos.size(), op.pasos) << "transactions of a whole run";
    std::printf("[ sweep    ] %s: %d steps\n", op.nombre, int(pasos.size()));
    QSet<QByteArray> enteros{inicial, entera.huella};
    if (op.porPasos) enteros.unite(pasos);

    int corridas = 1;
    qint64 ms = entera.ms;
    for (int n = 1; n <= entera.tomas; ++n) {
        const Corrida c = Correr(env, op, archivo, n);
        ++corridas;
        ms += c.ms;
        if (!c.llegado) break;
        SCOPED_TRACE(QStringLiteral("%1, lock at taking %2 of %3").arg(QLatin1String(op.nombre)).arg(n).arg(entera.tomas).toStdString());
        const std::string dichos = c.mensajes.join(QStringLiteral("\n---\n")).toStdString();
        if (getenv("SWEEP_DEBUG")) std::printf("n=%d fin=%d\n%s\n", n, c.fin.value_or(-1), dichos.c_str());
        // Start-up that cannot go on says why, naming the file, in its last word (a path dialog
        // that got the file back, as its words asked, is no reason to end).
        if (c.fin && op.arranque) {
            const bool preguntado = c.mensajes.contains(EsperaBloqueo::TextoBloqueada(c.ruta)) ||
                                    c.mensajes.contains(EsperaBloqueo::TextoBloqueada(c.ruta, true));
            EXPECT_TRUE(preguntado && c.ultimo.contains(c.ruta) && c.ultimo != EsperaBloqueo::TextoBloqueada(c.ruta) &&
                        c.ultimo != EsperaBloqueo::TextoBloqueada(c.ruta, true))
                << "start-up ended without saying why\n"
                << dichos;
        } else {
            EXPECT_FALSE(c.fin.has_value()) << "the program ended with " << c.fin.value_or(0) << "\n" << dichos;
        }
        EXPECT_TRUE(enteros.contains(c.huella)) << "the file is neither as it was nor whole\n" << dichos;
        EXPECT_EQ(c.integridad, QStringLiteral("ok"));
        for (const QString& h : c.huerfanas) EXPECT_TRUE(huerfanasAntes.contains(h)) << "orphan " << h.toStdString() << "\n" << dichos;
        EXPECT_TRUE(c.falsos.isEmpty()) << "said but not done: " << c.falsos.join('\n').toStdString() << "\n" << dichos;
        EXPECT_TRUE(c.callados.isEmpty()) << "done but never said: " << c.callados.join('\n').toStdString() << "\n" << dichos;
    }
    std::printf("[ sweep    ] %s: %d lock takings, %d runs, %lld ms\n", op.nombre, entera.tomas, corridas, ms);
    EsperaBloqueo::SetBusyTimeout(5000);
}

// ---- The household's files ---------------------------------------------------------------------

// A household of the current version: accounts CAJA and BANCO (with entries) and VACIA (without),
// concepts LUZ and NOMINA (with entries) and OCIO (with a budget only), entries of 2023 and 2024,
// LUZ's budget of 2024 and a periodic entry, due today when `debido`; the year 2024 unless not
// `anio`. Rows deleted at the end leave free pages for a compaction.
void Casa(const QString& ruta, bool debido = false, bool anio = true) {
    DbConnection db(QStringLiteral("casa"));
    Schema::CreateDatabase(db, ruta);
    db.Execute(
        "INSERT INTO CUENTAS (NombreCUE, NumeroCUE, TipoCUE, NotasCUE) VALUES ('CAJA', '', 'Efectivo', ''), "
        "('BANCO', '', 'Cuenta Corriente', ''), ('VACIA', '', 'Efectivo', '')");
    db.Execute(
        "INSERT INTO CONCEPTOS (CodigoCON, DescripcionCON, TipoCON, NotasCON) VALUES ('LUZ', 'Luz', 'GASTO', ''), "
        "('NOMINA', 'Nómina', 'INGRESO', ''), ('OCIO', 'Ocio', 'GASTO', '')");
    db.Execute("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (2023)");
    if (anio) db.Execute("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (2024)");
    for (const char* fecha : {"2023-11-02", "2024-02-01", "2024-03-01"})
        db.Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
            "VALUES (?, 'LUZ', 'recibo', -300000, ?, '', 'CAJA')",
            {QDate::fromString(QLatin1String(fecha), Qt::ISODate), QLatin1String(fecha).left(4).toInt()});
    db.Execute(
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
        "VALUES ('2024-03-31', 'NOMINA', 'marzo', 10000000, 2024, '', 'BANCO')");
    for (const char* concepto : {"LUZ", "OCIO"})
        for (int m = 1; m <= 12; ++m)
            db.Execute("INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES (?, -500000, ?, 2024)",
                       {QLatin1String(concepto), QDate(2024, m, 1)});
    db.Execute(
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
        "VALUES (?, 'LUZ', 'luz periódica', -400000, 2024, '', 'CAJA')",
        {debido ? QDate(2024, 6, 15) : QDate(2024, 9, 1)});
    db.Execute("CREATE TABLE relleno (x)");
    db.Execute("INSERT INTO relleno SELECT zeroblob(4000) FROM (SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4)");
    db.Execute("DROP TABLE relleno");
    db.Close();
}

int Contar(const QString& sql) { return Conexion().Scalar(sql).toInt(); }

void SinRecordatorio(TestEnvironment&) {
    SettingsStore::SaveSetting(App::Title, QStringLiteral("DESCONOCIDO\\Settings"), QStringLiteral("Recordatorio"), QStringLiteral("1"));
}

// A backup, "copia.bak" in `carpeta`, of a household that has the account RESTAURADA.
void CopiaRestaurable(const QString& carpeta) {
    const QString otra = carpeta + QStringLiteral("/otra.mdb");
    Casa(otra);
    {
        SecondConnection db(otra);
        db.exec(QStringLiteral("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('RESTAURADA', 'Efectivo')"));
    }
    DbConnection db(QStringLiteral("copia"));
    db.Open(otra);
    CopiaSeguridad::Crear(db, carpeta + QStringLiteral("/copia.bak"), QStringLiteral("VMDB2.mdb"));
}

bool Restaurada() {
    return Conexion().IsOpen() && Contar(QStringLiteral("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'RESTAURADA'")) == 1;
}

// ---- The operations ------------------------------------------------------------------------------

// Start-up on a file, with Sí to its questions.
Operacion Arranque(const char* nombre, std::function<void(const QString&)> archivo, int pasos, QList<Dicho> dichos = {}) {
    Operacion op;
    op.nombre = nombre;
    op.arranque = true;
    op.archivo = std::move(archivo);
    op.ajustes = SinRecordatorio;
    op.dichos = std::move(dichos);
    op.pasos = pasos;
    op.porPasos = true;
    op.hecha = [] { return frmMain::isLoaded() && frmMain::instance().isVisible(); };
    return op;
}

// A command of the running program on the household of Casa.
Operacion Comando(const char* nombre, const char* item, std::function<bool()> hecha, int pasos = 1) {
    Operacion op;
    op.nombre = nombre;
    op.archivo = [](const QString& ruta) { Casa(ruta); };
    op.item = item;
    op.hecha = std::move(hecha);
    op.pasos = pasos;
    return op;
}

QString Version() {
    if (!Conexion().TableExists(QStringLiteral("VERSIONES"))) return QStringLiteral("0");
    return Conexion().Scalar(QStringLiteral("SELECT VersionVER FROM VERSIONES")).toString();
}

std::vector<Operacion> Operaciones() {
    std::vector<Operacion> ops;

    // ---- Start-up

    {
        // The current year is stored, then the periodic entry due today is posted.
        Operacion op = Arranque(
            "arranque", [](const QString& ruta) { Casa(ruta, true, false); }, 2);
        op.hecha = [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE DescripcionAPU = 'luz periódica'")) == 1; };
        ops.push_back(op);
    }
    {
        Operacion op = Arranque(
            "arranque eligiendo el ejercicio", [](const QString& ruta) { Casa(ruta); }, 0);
        op.ajustes = [](TestEnvironment& env) {
            SinRecordatorio(env);
            SettingsStore::SaveSetting(App::Title, QStringLiteral("DESCONOCIDO\\Settings"), QStringLiteral("Ejercicios"),
                                       QStringLiteral("0"));
        };
        op.ventanas = {{QStringLiteral("FrmEjercicio"), Responder<FrmEjercicio>([](FrmEjercicio* d) {
                            d->CmbEjercicio->setCurrentIndex(d->CmbEjercicio->findText(QStringLiteral("2023")));
                            d->CmdAceptar->click();
                        })}};
        op.hecha = [] { return Module1::session().EjercicioActivo == 2023; };
        ops.push_back(op);
    }
    {
        // The names in their stored form, upgrade 3, then the indexes of this build.
        Operacion op = Arranque("actualización de la versión 2", [](const QString& ruta) { OldDatabase::Create(ruta, 2); }, 3,
                                {{Actualizada(3), [] { return Version() == QLatin1String("3"); }}});
        ops.push_back(op);
    }
    {
        // Upgrade 1 without a question; after Sí the names, upgrades 2 and 3; the indexes.
        Operacion op = Arranque("actualización de un archivo sin versión", [](const QString& ruta) { OldDatabase::Create(ruta, 0); }, 5,
                                {{Actualizada(1), [] { return Version().toInt() >= 1; }},
                                 {Actualizada(2), [] { return Version().toInt() >= 2; }},
                                 {Actualizada(3), [] { return Version() == QLatin1String("3"); }},
                                 {QStringLiteral("Existían registros"),
                                  [] { return Contar(QStringLiteral("SELECT count(*) FROM APUPER WHERE ConceptoAPP = 'GAS'")) == 0; }}});
        ops.push_back(op);
    }
    {
        // The accounts whose names clash renamed at the opening, then the names, upgrade 3, the
        // indexes.
        Operacion op = Arranque(
            "nombres que chocan, cambiados, y actualización",
            [](const QString& ruta) {
                OldDatabase::Create(ruta, 2);
                SecondConnection antigua(ruta);
                antigua.exec(QString::fromUtf8(
                    "INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo'), ('AÑO', 'Efectivo');"
                    "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) VALUES "
                    "('2024-05-01', 'LUZ', 'vieja', -10000, 2024, '', 'año'), ('2024-05-02', 'LUZ', 'nueva', -20000, 2024, '', 'AÑO')"));
            },
            4, {{Actualizada(3), [] { return Version() == QLatin1String("3"); }}});
        ops.push_back(op);
    }
    {
        // A current file whose names an earlier build wrote: put in their stored form at the opening.
        Operacion op = Arranque(
            "nombres de un archivo al día puestos en su forma",
            [](const QString& ruta) {
                Casa(ruta);
                SecondConnection otra(ruta);
                otra.exec(
                    QString::fromUtf8("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('ahorro', 'Efectivo');"
                                      "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, "
                                      "NotasAPU, CuentaAPU) VALUES ('2024-05-01', 'luz', 'x', -10000, 2024, '', 'ahorro')"));
            },
            1);
        ops.push_back(op);
    }

    {
        // The first start: the household's file is made where it is looked for, then the current
        // year stored in it.
        Operacion op = Arranque(
            "primer arranque", [](const QString&) {}, 3);
        op.sinArchivo = true;
        op.hecha = [] {
            return frmMain::isLoaded() && frmMain::instance().isVisible() &&
                   Contar(QStringLiteral("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = 2024")) == 1;
        };
        ops.push_back(op);
    }

    {
        // A household's file that is no database: the path dialog's restore puts a backup in its
        // place (the file is kept beside it), which start-up then opens.
        Operacion op = Arranque(
            "arranque restaurando una copia desde la ventana de la ruta",
            [](const QString& ruta) {
                QFile f(ruta);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(8192, 'x'));
            },
            0, {{QStringLiteral("Copia de seguridad Restaurada"), [] { return QFileInfo(ModBD::RutaBaseDeDatos()).size() != 8192; }}});
        op.aparte = CopiaRestaurable;
        op.ajustes = [](TestEnvironment& env) {
            SinRecordatorio(env);
            for (int i = 0; i < 3; ++i) env.prompter.answerText(g_aparte + QStringLiteral("/copia.bak"));
        };
        // As the dialog's button does it: while the file is no database of Velmora's.
        op.enLaRuta = [] {
            if (QFileInfo(ModBD::RutaBaseDeDatos()).size() != 8192) return;
            Guarded("frmRuta.cmdRestaurarCopia_Click", [] {
                QString ultima;
                const QString archivo = ComandosBaseDatos::ElegirCopiaARestaurar(ultima, ComandosBaseDatos::ArchivoQueSustituye());
                if (!archivo.isEmpty()) ComandosBaseDatos::RestaurarSinConexion(archivo);
            });
        };
        op.hecha = [] { return frmMain::isLoaded() && frmMain::instance().isVisible() && Restaurada(); };
        ops.push_back(op);
    }

    // ---- Archivo

    {
        Operacion op = Comando(
            "cambiar el ejercicio activo", "mnuCambiarEjercicioActivo", [] { return Module1::session().EjercicioActivo == 2023; }, 0);
        op.ventanas = {{QStringLiteral("FrmEjercicio"), Responder<FrmEjercicio>([](FrmEjercicio* d) {
                            d->CmbEjercicio->setCurrentIndex(d->CmbEjercicio->findText(QStringLiteral("2023")));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("crear un ejercicio y elegirlo", "mnuCambiarEjercicioActivo", [] {
            return Module1::session().EjercicioActivo == 2025 &&
                   Contar(QStringLiteral("SELECT count(*) FROM PRESUPUESTO WHERE EjercicioPRE = 2025")) == 48;
        });
        op.ajustes = [](TestEnvironment& env) {
            for (int i = 0; i < 3; ++i) env.prompter.answerText(QStringLiteral("2025"));
        };
        op.ventanas = {{QStringLiteral("FrmEjercicio"), Responder<FrmEjercicio>([](FrmEjercicio* d) {
                            if (d->CmbEjercicio->findText(QStringLiteral("2025")) < 0) d->CmdNuevo->click();
                            d->CmbEjercicio->setCurrentIndex(d->CmbEjercicio->findText(QStringLiteral("2025")));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    {
        // The old file's data, then the current year, which they lack, fixed again.
        Operacion op = Comando(
            "importar los datos de Velmora 1.1", "mnuImportarDatosVMDB",
            [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'BANCO'")) == 3; }, 2);
        op.porPasos = true;
        op.porContenido = true;
        op.aparte = [](const QString& carpeta) {
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(VELMORA_TEST_DIR "/../data/legacy/make_vmdb.py"), carpeta + QStringLiteral("/VMDB.mdb")});
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        };
        op.ajustes = [](TestEnvironment& env) {
            QFile::copy(g_aparte + QStringLiteral("/VMDB.mdb"), env.path(QStringLiteral("VMDB.mdb")));
        };
        op.ventanas = {{QStringLiteral("frmSelCuenta"), Responder<frmSelCuenta>([](frmSelCuenta* d) {
                            d->CmbCuentas->setCurrentIndex(d->CmbCuentas->findText(QStringLiteral("BANCO")));
                            d->CmdAceptar->click();
                        })}};
        op.dichos = {{QStringLiteral("Se han importado los datos"),
                      [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'BANCO'")) == 3; }}};
        ops.push_back(op);
    }
    {
        // Another file named in the options: the connection goes over to it.
        Operacion op = Comando(
            "otra base de datos en las opciones", "MnuOpciones",
            [] { return Conexion().IsOpen() && QFileInfo(Conexion().Path()).fileName() == QLatin1String("otra.mdb"); }, 0);
        op.vigilado = "otra.mdb";
        op.despuesCierto = [] { return true; };
        op.ventanas = {{QStringLiteral("frmOpciones"), Responder<frmOpciones>([](frmOpciones* d) {
                            d->txtBaseDeDatos->setText(QFileInfo(d->txtBaseDeDatos->text()).absolutePath() + QStringLiteral("/otra.mdb"));
                            d->cmdOK->click();
                        })}};
        ops.push_back(op);
    }

    // ---- Mantenimientos

    const auto conceptos = [] { return Abierta<FrmConceptos2>(); };
    {
        Operacion op = Comando(
            "ver los conceptos", "MnuConceptosContables", [=] { return conceptos() != nullptr; }, 0);
        ops.push_back(op);
    }
    {
        Operacion op = Comando("nuevo concepto", "MnuConceptosContables",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'AGUA'")) == 12; });
        op.luego = [=] { Boton(conceptos(), "Nuevo"); };
        op.ventanas = {{QStringLiteral("FrmNuevoConcepto"), Responder<FrmNuevoConcepto>([](FrmNuevoConcepto* d) {
                            d->txtfields_0->setText(QStringLiteral("agua"));
                            d->txtfields_1->setText(QStringLiteral("Agua"));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    {
        // A concept renamed, with its entries, periodic entries and budget.
        Operacion op = Comando("concepto renombrado", "MnuConceptosContables", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE ConceptoAPU = 'ELECTRICIDAD'")) == 3 &&
                   Contar(QStringLiteral("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'ELECTRICIDAD'")) == 12 &&
                   Contar(QStringLiteral("SELECT count(*) FROM APUPER WHERE ConceptoAPP = 'ELECTRICIDAD'")) == 1;
        });
        op.luego = EnLaFila(conceptos, 2, "LUZ", "Editar");
        op.ventanas = {{QStringLiteral("FrmNuevoConcepto"), Responder<FrmNuevoConcepto>([](FrmNuevoConcepto* d) {
                            d->txtfields_0->setText(QStringLiteral("ELECTRICIDAD"));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("concepto borrado", "MnuConceptosContables", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'OCIO'")) == 0 &&
                   Contar(QStringLiteral("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'OCIO'")) == 0;
        });
        op.luego = EnLaFila(conceptos, 2, "OCIO", "Borrar");
        ops.push_back(op);
    }
    const auto cuentas = [] { return Abierta<FrmCuentas2>(); };
    {
        Operacion op = Comando(
            "ver las cuentas", "mnuCuentas", [=] { return cuentas() != nullptr; }, 0);
        ops.push_back(op);
    }
    {
        Operacion op = Comando("nueva cuenta", "mnuCuentas",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'AHORRO'")) == 1; });
        op.luego = [=] { Boton(cuentas(), "Nuevo"); };
        op.ventanas = {{QStringLiteral("FrmNuevaCuenta"), Responder<FrmNuevaCuenta>([](FrmNuevaCuenta* d) {
                            d->txtfields_0->setText(QStringLiteral("ahorro"));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    {
        // An account renamed, with its entries and periodic entries.
        Operacion op = Comando("cuenta renombrada", "mnuCuentas", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'CAJA CHICA'")) == 3 &&
                   Contar(QStringLiteral("SELECT count(*) FROM APUPER WHERE CuentaAPP = 'CAJA CHICA'")) == 1;
        });
        op.luego = EnLaFila(cuentas, 2, "CAJA", "Editar");
        op.ventanas = {{QStringLiteral("FrmNuevaCuenta"), Responder<FrmNuevaCuenta>([](FrmNuevaCuenta* d) {
                            d->txtfields_0->setText(QStringLiteral("CAJA CHICA"));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("cuenta borrada", "mnuCuentas",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'VACIA'")) == 0; });
        op.luego = EnLaFila(cuentas, 2, "VACIA", "Borrar");
        ops.push_back(op);
    }

    // ---- Apuntes

    {
        Operacion op = Comando("introducir un apunte", "MnuIntroducirApuntes",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE DescripcionAPU = 'nuevo'")) == 1; });
        op.ventanas = {{QStringLiteral("frmNuevoApunte"), Responder<frmNuevoApunte>([](frmNuevoApunte* d) {
                            Elegir(d->cmbConceptos, "LUZ");
                            Elegir(d->CmbCuentas, "CAJA");
                            d->txtDescripcion->setText(QStringLiteral("nuevo"));
                            d->txtImporte->setText(QStringLiteral("12,5"));
                            d->CmdSalir->click();
                        })}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("introducir un traspaso", "mnuIntroducirTraspasos",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE DescripcionAPU = 'ahorro'")) == 2; });
        op.ventanas = {{QStringLiteral("frmTraspasos"), Responder<frmTraspasos>([](frmTraspasos* d) {
                            d->txtImporte->setText(QStringLiteral("25"));
                            d->txtDescripcion->setText(QStringLiteral("ahorro"));
                            d->cmbCuentaOrigen->setCurrentText(QStringLiteral("BANCO"));
                            d->cmbCuentaDestino->setCurrentText(QStringLiteral("CAJA"));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    const auto diario = [] { return Abierta<FrmApuntes>(); };
    {
        Operacion op = Comando(
            "ver los apuntes", "MnuVerApuntes", [=] { return diario() != nullptr; }, 0);
        ops.push_back(op);
    }
    {
        Operacion op = Comando("apunte modificado", "MnuVerApuntes", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE DescripcionAPU = 'marzo' AND ImporteAPU = 12000000")) == 1;
        });
        op.luego = EnLaFila(diario, 4, "marzo", "Editar");
        op.ventanas = {{QStringLiteral("frmNuevoApunte"), OtroImporte("1200")}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("apunte borrado", "MnuVerApuntes",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE DescripcionAPU = 'marzo'")) == 0; });
        op.luego = EnLaFila(diario, 4, "marzo", "Borrar");
        ops.push_back(op);
    }
    {
        // The journal's own entry dialog, its one Aceptar; the journal is read again after it.
        Operacion op = Comando("apunte nuevo desde el diario", "MnuVerApuntes", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE DescripcionAPU = 'desde el diario'")) == 1;
        });
        op.luego = [=] { Boton(diario(), "Nuevo"); };
        op.ventanas = {{QStringLiteral("frmNuevoApunte"), Responder<frmNuevoApunte>([](frmNuevoApunte* d) {
                            Elegir(d->cmbConceptos, "LUZ");
                            Elegir(d->CmbCuentas, "BANCO");
                            d->txtDescripcion->setText(QStringLiteral("desde el diario"));
                            d->txtImporte->setText(QStringLiteral("3"));
                            d->CmdSalir->click();
                        })}};
        ops.push_back(op);
    }
    {
        // "Aceptar y Otro": the entry is stored and a fresh dialog waits for the next, which the
        // user closes. A dialog that comes back with what was typed is accepted again.
        Operacion op = Comando("apunte y otro", "MnuIntroducirApuntes",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE DescripcionAPU = 'y otro'")) == 1; });
        op.ventanas = {{QStringLiteral("frmNuevoApunte"), [](QWidget* w, int vez) {
                            auto* d = qobject_cast<frmNuevoApunte*>(w);
                            if (d && vez == 0) {
                                Elegir(d->cmbConceptos, "NOMINA");
                                Elegir(d->CmbCuentas, "BANCO");
                                d->txtDescripcion->setText(QStringLiteral("y otro"));
                                d->txtImporte->setText(QStringLiteral("40"));
                            }
                            if (d && vez < 3 && !d->txtImporte->text().isEmpty()) return d->CmdAceptar->click();
                            static_cast<QDialog*>(w)->reject();
                        }}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("traspaso desde el diario", "MnuVerApuntes", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE DescripcionAPU = 'al banco'")) == 2;
        });
        op.luego = [=] { Boton(diario(), "Traspasar"); };
        op.ventanas = {{QStringLiteral("frmTraspasos"), Responder<frmTraspasos>([](frmTraspasos* d) {
                            d->txtImporte->setText(QStringLiteral("5"));
                            d->txtDescripcion->setText(QStringLiteral("al banco"));
                            d->cmbCuentaOrigen->setCurrentText(QStringLiteral("CAJA"));
                            d->cmbCuentaDestino->setCurrentText(QStringLiteral("BANCO"));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    {
        // The journal read again for one account.
        Operacion op = Comando(
            "diario de una cuenta", "MnuVerApuntes", [=] { return diario() && diario()->grdDataGrid->Rows() == 2; }, 0);
        op.luego = [=] {
            if (!diario()) return;
            Elegir(diario()->CmbCuentas, "BANCO");
            diario()->tbFltCuentas->Button(QStringLiteral("AplicarFiltro"))->trigger();
        };
        ops.push_back(op);
    }
    {
        // A statement of an account the household does not know: it is booked to the one chosen.
        Operacion op = Comando("importar un fichero bancario", "mnuImportarFicheroBancario",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'BANCO'")) == 2; });
        op.aparte = [](const QString& carpeta) {
            using namespace fixtures;
            QFile f(carpeta + QStringLiteral("/extracto.n43"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(
                join({n43Header("9999", "0001", "0000000001", "240101", "240131"), n43Movement("240110", '2', "00000000001000", "PAGA")}));
        };
        op.ventanas = {{QStringLiteral("FrmImportar2"), Responder<FrmImportar2>([](FrmImportar2* d) {
                            d->TxtFichero->setText(g_aparte + QStringLiteral("/extracto.n43"));
                            d->CmdAceptar->click();
                        })},
                       {QStringLiteral("frmSelCuenta"), Responder<frmSelCuenta>([](frmSelCuenta* d) {
                            d->CmbCuentas->setCurrentIndex(d->CmbCuentas->findText(QStringLiteral("BANCO")));
                            d->CmdAceptar->click();
                        })},
                       {QStringLiteral("FrmMsgImportar"), Responder<FrmMsgImportar>([](FrmMsgImportar* d) {
                            d->cmbConceptos->setCurrentIndex(d->cmbConceptos->findText(QStringLiteral("NOMINA")));
                            d->CmdAceptar->click();
                        })}};
        op.dichos = {{QStringLiteral("Se han Importado 1"),
                      [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'BANCO'")) == 2; }}};
        ops.push_back(op);
    }
    const auto periodicos = [] { return Abierta<FrmApuPer2>(); };
    {
        Operacion op = Comando(
            "ver los apuntes periódicos", "mnuApuntesPeriodicos", [=] { return periodicos() != nullptr; }, 0);
        ops.push_back(op);
    }
    {
        Operacion op = Comando("nueva serie de apuntes periódicos", "mnuApuntesPeriodicos",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM APUPER WHERE DescripcionAPP LIKE 'gas%'")) == 3; });
        op.luego = [=] { Boton(periodicos(), "Nuevo"); };
        op.ventanas = {{QStringLiteral("frmNuevoApuPer"), Responder<frmNuevoApuPer>([](frmNuevoApuPer* d) {
                            Elegir(d->cmbConceptos, "LUZ");
                            Elegir(d->CmbCuentas, "CAJA");
                            d->txtDescripcion->setText(QStringLiteral("gas"));
                            d->txtImporte->setText(QStringLiteral("30"));
                            d->TxtPagos->setText(QStringLiteral("3"));
                            d->CmdAceptar->click();
                        })}};
        op.dichos = {{QStringLiteral("Se han introducido los datos"),
                      [] { return Contar(QStringLiteral("SELECT count(*) FROM APUPER WHERE DescripcionAPP LIKE 'gas%'")) == 3; }}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("nueva serie de traspasos periódicos", "mnuApuntesPeriodicos", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM APUPER WHERE DescripcionAPP LIKE 'hucha%'")) == 4;
        });
        op.luego = [=] { Boton(periodicos(), "Traspasar"); };
        op.ventanas = {{QStringLiteral("frmTraspasosPer"), Responder<frmTraspasosPer>([](frmTraspasosPer* d) {
                            d->cmbCuentaOrigen->setCurrentText(QStringLiteral("BANCO"));
                            d->cmbCuentaDestino->setCurrentText(QStringLiteral("CAJA"));
                            d->txtImporte->setText(QStringLiteral("25"));
                            d->txtDescripcion->setText(QStringLiteral("hucha"));
                            d->TxtPagos->setText(QStringLiteral("2"));
                            d->CmdAceptar->click();
                        })}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("apunte periódico modificado", "mnuApuntesPeriodicos",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM APUPER WHERE ImporteAPP = -990000")) == 1; });
        op.luego = EnLaFila(periodicos, 4, "luz periódica", "Editar");
        op.ventanas = {{QStringLiteral("frmNuevoApunte"), OtroImporte("99")}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("apunte periódico borrado", "mnuApuntesPeriodicos",
                               [] { return Contar(QStringLiteral("SELECT count(*) FROM APUPER")) == 0; });
        op.luego = EnLaFila(periodicos, 4, "luz periódica", "Borrar");
        ops.push_back(op);
    }

    // ---- Presupuestos

    {
        Operacion op = Comando("presupuesto de un concepto", "MnuIntroducirDatosPresupuestarios", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'LUZ' AND ImportePRE = -1000000")) == 12;
        });
        op.despuesCierto = [] { return true; };
        op.luego = Presupuestar("LUZ", "-1200", &FrmPresupuesto::CmdAceptar);
        ops.push_back(op);
    }
    {
        // Aplicar writes the months and leaves the window open.
        Operacion op = Comando("presupuesto aplicado", "MnuIntroducirDatosPresupuestarios", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'OCIO' AND ImportePRE = -100000")) == 12;
        });
        op.despuesCierto = [] { return true; };
        op.luego = Presupuestar("OCIO", "-120", &FrmPresupuesto::CmdAplicar);
        ops.push_back(op);
    }
    {
        // Shared by the operation's steps, and gone with the last of them.
        const auto vista = std::make_shared<bool>(false);
        Operacion op = Comando(
            "ver la desviación del presupuesto", "MnuVerDesviacionPresupuesto", [=] { return *vista; }, 0);
        op.ajustes = [=](TestEnvironment&) { *vista = false; };
        op.ventanas = {{QStringLiteral("FrmPresup2"), [=](QWidget* w, int) {
                            *vista = true;
                            w->close();
                        }}};
        ops.push_back(op);
    }
    for (const char* item : {"mnuGraficoIngresosConcepto", "mnuGraficoGastosConcepto"}) {
        const auto visto = std::make_shared<bool>(false);
        Operacion op = Comando(
            item, item, [=] { return *visto; }, 0);
        op.ajustes = [=](TestEnvironment&) { *visto = false; };
        op.ventanas = {{QStringLiteral("FrmSelect"), Responder<FrmSelect>([](FrmSelect* d) {
                            d->cmdSelTodos->click();
                            d->cmdContinuar->click();
                        })},
                       {QStringLiteral("FrmGrafico"), [=](QWidget* w, int) {
                            *visto = true;
                            w->close();
                        }}};
        ops.push_back(op);
    }

    // ---- Informes

    static std::list<QByteArray> menus;  // the names the operations point at
    for (const Listados::Definicion& d : Listados::Definiciones()) {
        const char* menu = menus.emplace_back(d.menu.toUtf8()).constData();
        Operacion op = Comando(
            menu, menu, [] { return g_visor && g_visor->shown.size() == 1; }, 0);
        op.ventanas = {{QStringLiteral("frmSelFechas"), Responder<frmSelFechas>([](frmSelFechas* f) { f->CmdAceptar->click(); })}};
        ops.push_back(op);
    }

    // ---- Herramientas

    {
        Operacion op = Comando("compactar", "mnuCompactar", [] { return Contar(QStringLiteral("PRAGMA freelist_count")) == 0; });
        op.dichos = {{QStringLiteral("Base de Datos Correctamente Compactada"),
                      [] { return Contar(QStringLiteral("PRAGMA freelist_count")) == 0; }}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("vaciar la base de datos", "MnuVaciado", [] {
            return Contar(QStringLiteral("SELECT count(*) FROM APUNTES")) == 0 &&
                   Contar(QStringLiteral("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = 2025")) == 1 &&
                   Module1::session().EjercicioActivo == 2025;
        });
        op.ajustes = [](TestEnvironment& env) {
            for (int i = 0; i < 3; ++i) env.prompter.answerText(QStringLiteral("2025"));
        };
        op.ventanas = {{QStringLiteral("FrmEjercicio"), Responder<FrmEjercicio>([](FrmEjercicio* d) { d->CmdAceptar->click(); })}};
        op.dichos = {
            {QStringLiteral("Los Datos de la Base de Datos han sido Borrados"),
             [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES")) == 0; }},
            {QStringLiteral("Base de Datos Inicializada"), [] { return Contar(QStringLiteral("SELECT count(*) FROM APUNTES")) == 0; }}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando(
            "hacer una copia de seguridad", "mnuHacerCopia", [] { return QFileInfo(g_aparte + QStringLiteral("/copia.bak")).size() > 0; },
            0);
        op.ajustes = [](TestEnvironment& env) {
            QFile::remove(g_aparte + QStringLiteral("/copia.bak"));
            env.prompter.answerText(g_aparte + QStringLiteral("/copia.bak"));
        };
        op.dichos = {{QStringLiteral("Se ha creado con éxito la Copia de Seguridad"),
                      [] { return QFileInfo(g_aparte + QStringLiteral("/copia.bak")).size() > 0; }}};
        ops.push_back(op);
    }
    {
        Operacion op = Comando("restaurar una copia de seguridad", "mnuRestaurarCopia", Restaurada, 0);
        op.aparte = CopiaRestaurable;
        op.ajustes = [](TestEnvironment& env) { env.prompter.answerText(g_aparte + QStringLiteral("/copia.bak")); };
        op.dichos = {{QStringLiteral("Copia de seguridad Restaurada"), Restaurada}};
        ops.push_back(op);
    }
    return ops;
}

std::string Nombre(const ::testing::TestParamInfo<Operacion>& info) {
    std::string out;
    for (const QChar ch : QString::fromUtf8(info.param.nombre))
        out += ch.isLetterOrNumber() && ch.unicode() < 128 ? char(ch.unicode()) : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Operaciones, CancelarEnCadaBloqueoTest, ::testing::ValuesIn(Operaciones()), Nombre);

}  // namespace
