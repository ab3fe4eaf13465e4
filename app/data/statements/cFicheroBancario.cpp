#include "cFicheroBancario.h"

#include "BankTextReader.h"
#include "Clock.h"
#include "Norma43Reader.h"
#include "OfcReader.h"
#include "Prompter.h"
#include "Regional.h"
#include "RegularFile.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/Ejercicios.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/OrdenEspanol.h"

#include <QFileInfo>

namespace {
int avisar(const QString& texto, int estilo) { return Prompter::instance().MsgBox(texto, estilo); }

QString fechaCorta(const QDate& fecha) { return fecha.isValid() ? Regional::formatDate(fecha) : QString(); }

QString TextoImportados(qint32 importados) {
    return QStringLiteral("Se han Importado ") + QString::number(importados) + QStringLiteral(" Registros en la Base de Datos de Apuntes.");
}
}  // namespace

cFicheroBancario::cFicheroBancario(Elector& elector) : cFicheroBancario(elector, Conexion()) {}
cFicheroBancario::cFicheroBancario(Elector& elector, DbConnection& db) : m_elector(elector), m_db(db) {}

QVector<cFicheroBancario::Concepto> cFicheroBancario::ConceptosPara(const QString& tipoConceptos) {
    return ConceptosPara(tipoConceptos, Conexion());
}

QVector<cFicheroBancario::Concepto> cFicheroBancario::ConceptosPara(const QString& tipoConceptos, DbConnection& db) {
    const Recordset rs =
        db.Query(QStringLiteral("SELECT CodigoCON, DescripcionCON, TipoCON FROM CONCEPTOS WHERE TipoCON = ? OR TipoCON = ?"),
                 {tipoConceptos, QStringLiteral("ESPECIAL")});
    QVector<Concepto> conceptos;
    conceptos.reserve(rs.RecordCount());
    for (const auto& row : rs.Rows()) conceptos.append({Recordset::toText(row[0]), Recordset::toText(row[1]), Recordset::toText(row[2])});
    OrdenEspanol::Ordenar(conceptos, [](const Concepto& c) { return c.codigo; });
    return conceptos;
}

void cFicheroBancario::CargarFichero(const QString& ruta) {
    ProcGuard guard("cFicheroBancario.CargarFichero");
    // A name where nothing is (a link that leads nowhere neither) is not found; a folder, a pipe or a
    // device is there, and is said to be what it is, before its name is looked at.
    if (ruta.isEmpty() || !QFileInfo::exists(ruta)) {
        avisar(QStringLiteral("No ha indicado el Archivo o el Archivo indicado no se ha podido encontrar."), Vb::OKOnly);
        return;
    }
    if (const QString noEs = RegularFile::notRegularReason(ruta); !noEs.isEmpty()) {
        avisar(QStringLiteral("No se ha podido leer el fichero ") + ruta + QStringLiteral(": ") + noEs, Vb::Exclamation);
        return;
    }
    const QString extension = ruta.right(3).toUpper();
    const Formato* formato = nullptr;
    for (const Formato& f : Formatos())
        if (f.extension == extension) formato = &f;
    if (!formato) {
        // The extensions named last first: ".ofc, .n43 o .ftx".
        QStringList nombres;
        for (const Formato& f : Formatos()) nombres.prepend(QLatin1Char('.') + f.extension.toLower());
        const QString ultima = nombres.takeLast();
        avisar(QStringLiteral("Formato No Reconocido. La extensión del fichero tiene que ser ") + nombres.join(QStringLiteral(", ")) +
                   QStringLiteral(" o ") + ultima,
               Vb::Exclamation);
        return;
    }
    m_rutaFichero = ruta;

    // The whole file is checked before anything is asked: a file too large, a line too long or a
    // file that cannot be read is refused at once. Only a regular file is opened.
    const RegularFile::Contents archivo = RegularFile::read(ruta, StatementLines::MaxFileBytes);
    if (archivo.status == RegularFile::Status::Missing) {
        avisar(QStringLiteral("No ha indicado el Archivo o el Archivo indicado no se ha podido encontrar."), Vb::OKOnly);
        return;
    }
    if (archivo.status == RegularFile::Status::TooLarge) {
        avisar(QStringLiteral("El fichero ") + QFileInfo(ruta).fileName() + QStringLiteral(" ocupa más de ") +
                   QString::number(StatementLines::MaxFileBytes / (1024 * 1024)) +
                   QStringLiteral(" MB y no puede ser un extracto bancario. No se ha leído."),
               Vb::Exclamation);
        return;
    }
    if (archivo.status != RegularFile::Status::Ok) {
        avisar(QStringLiteral("No se ha podido leer el fichero ") + ruta + QStringLiteral(": ") + archivo.reason, Vb::Exclamation);
        return;
    }
    const StatementLines::Result texto = StatementLines::split(archivo.bytes);
    if (texto.tooLongLine) {
        avisar(QStringLiteral("La línea ") + QString::number(texto.tooLongLine) + QStringLiteral(" del fichero tiene más de ") +
                   QString::number(StatementLines::MaxLineLength) +
                   QStringLiteral(" caracteres y no puede ser de un extracto bancario. No se ha leído el fichero."),
               Vb::Exclamation);
        return;
    }
    const QString primera = texto.lines.isEmpty() ? QString() : texto.text(0);

    if (formato->reconoce && !formato->reconoce(primera)) {
        avisar(QStringLiteral("Formato Defectuoso. Se esperaba ") + formato->esperado +
                   QStringLiteral(" y el fichero no tiene el formato esperado."),
               Vb::Exclamation);
        return;
    }
    (this->*formato->cargar)(texto);
}

const QVector<cFicheroBancario::Formato>& cFicheroBancario::Formatos() {
    static const QVector<Formato> formatos = {
        {QStringLiteral("FTX"), QStringLiteral("Ficheros Texto CaixaGalicia (*.ftx)"), nullptr, QString(),
         &cFicheroBancario::CargarFichTexto},
        {QStringLiteral("N43"), QStringLiteral("Ficheros Norma 43 (*.n43)"), &Norma43Reader::canRead, QStringLiteral("un fichero Norma 43"),
         &cFicheroBancario::CargarFichN43},
        {QStringLiteral("OFC"), QStringLiteral("Ficheros Microsoft Money (*.ofc)"), &OfcReader::canRead,
         QStringLiteral("un fichero de Microsoft Money"), &cFicheroBancario::CargarFichOFC},
    };
    return formatos;
}

QString cFicheroBancario::FiltroFicheros() {
    QString filtro;
    for (const Formato& f : Formatos()) filtro += f.etiqueta + QStringLiteral("|*.") + f.extension.toLower() + QLatin1Char('|');
    return filtro + QStringLiteral("Todos los Ficheros (*.*)|*.*");
}

void cFicheroBancario::CargarFichN43(const StatementLines::Result& texto) {
    ProcGuard guard("cFicheroBancario.CargarFichN43");
    Recorrer(Norma43Reader::read(texto));
}

void cFicheroBancario::CargarFichOFC(const StatementLines::Result& texto) {
    ProcGuard guard("cFicheroBancario.CargarFichOFC");
    Recorrer(OfcReader::read(texto));
}

void cFicheroBancario::CargarFichTexto(const StatementLines::Result& texto) {
    ProcGuard guard("cFicheroBancario.CargarFichTexto");
    Recorrer(BankTextReader::read(texto));
}

void cFicheroBancario::Recorrer(const BankStatement& statement) {
    m_movs.reserve(m_movs.Count() + statement.count(StatementStep::Movement));
    for (const StatementStep& paso : statement.steps) {
        switch (paso.kind) {
            case StatementStep::Account:
                if (!ResolverCuenta(paso.text, paso.date, paso.endDate)) return;
                break;
            case StatementStep::ChooseAccount: {
                QString cuenta;
                if (!m_elector.ElegirCuenta(cuenta)) return;
                m_cuentaActual = cuenta;
                break;
            }
            case StatementStep::Movement:
                // A movement with no account to go to cannot be posted.
                if (!m_cuentaActual.isEmpty()) m_movs.Add(paso.date, paso.text, paso.amount, m_cuentaActual);
                break;
            case StatementStep::Notice:
                avisar(paso.text, Vb::Information);
                break;
            case StatementStep::Problem:
                avisar(QStringLiteral("Datos incorrectos en la línea ") + QString::number(paso.line) + QStringLiteral(" del fichero:") +
                           Vb::CrLf + paso.text + Vb::CrLf + Vb::CrLf +
                           QStringLiteral("Se ha detenido la lectura del fichero. Los movimientos leídos hasta esa línea se conservan."),
                       Vb::Exclamation);
                return;
        }
    }
}

bool cFicheroBancario::ResolverCuenta(const QString& numero, const QDate& desde, const QDate& hasta) {
    ProcGuard guard("cFicheroBancario.ResolverCuenta");
    const QVariant nombre = m_db.Scalar(QStringLiteral("SELECT NombreCUE FROM CUENTAS WHERE NumeroCUE = ?"), {numero});
    if (!nombre.isValid()) {
        if (avisar(QStringLiteral("La Cuenta: ") + numero +
                       QStringLiteral(" No existe. ¿Desea seleccionar una cuenta existente para importar en ella los apuntes?"),
                   Vb::YesNo) != Vb::Yes)
            return false;
        QString cuenta;
        if (!m_elector.ElegirCuenta(cuenta)) return false;
        m_cuentaActual = cuenta;
        return true;
    }
    const QString cuenta = Recordset::toText(nombre);
    if (avisar(QStringLiteral("Se van ha importar los datos de la cuenta: ") + Vb::CrLf + numero + QLatin1Char('(') + cuenta +
                   QLatin1Char(')') + Vb::CrLf + QStringLiteral("Desde Fecha: ") + fechaCorta(desde) + QStringLiteral(" Hasta Fecha: ") +
                   fechaCorta(hasta) + Vb::CrLf + Vb::CrLf + QStringLiteral("¿Esta Seguro?"),
               Vb::YesNo | Vb::Information) != Vb::Yes)
        return false;
    m_cuentaActual = cuenta;
    return true;
}

void cFicheroBancario::Importar(Decisor& decisor, int ejercicioActivo) {
    ProcGuard guard("cFicheroBancario.Importar");
    BDreg registro(m_db);
    qint32 importados = 0;
    bool otroEjercicio = false;
    for (const Mov& mov : m_movs) {
        if (mov.Fecha().year() != ejercicioActivo) {
            otroEjercicio = true;
            continue;
        }
        const QString tipoConceptos = mov.Importe() < Currency() ? QStringLiteral("GASTO") : QStringLiteral("INGRESO");
        Decision d;
        try {
            d = decisor.Decidir(mov, tipoConceptos);
        } catch (const VbError& e) {
            // What the movement's dialog reads was given up at another program's lock: the import
            // ends there, and the entries posted before it stay; the user hears how many.
            if (e.number() == ErrNum::DatabaseLocked && importados > 0) avisar(TextoImportados(importados), Vb::Information);
            throw;
        }
        // An entry the disk refuses, or one whose concept or account has gone meanwhile, is told
        // and offered again as the user left it, to post, skip or stop; what was posted before it
        // stays. A date moved to a year the household does not keep yet brings that year with it,
        // as a year created in the year chooser, in the entry's transaction: an entry never lies
        // in a year no journal opens, and a refused one leaves no year behind. The sign of a
        // special concept is asked before the transaction: no question waits on a held lock.
        while (d.accion == Decision::Aceptar && !Guardar(QStringLiteral("No se ha podido guardar el apunte."), [&] {
                   const Currency importe = BDreg::ImporteConSigno(d.tipo, d.importe);
                   DbTransaction t(m_db);
                   Ejercicios::CrearSiFalta(m_db, d.fecha.year());
                   registro.Anotar(d.fecha, d.concepto, d.descripcion, importe,
                                   d.notas + Vb::CrLf + QStringLiteral("(Apunte Importado de Fichero Bancario)-") +
                                       Regional::formatDate(Clock::instance().today()),
                                   mov.CuentaDestino());
                   t.Commit();
               }))
            d = decisor.OtraVez();
        if (d.accion == Decision::Detener) break;
        if (d.accion == Decision::Aceptar) ++importados;
    }
    if (otroEjercicio)
        avisar(QStringLiteral("Durante la importación ha habido apuntes que no pertenecían") + Vb::CrLf +
                   QStringLiteral("al ejercicio activo y se han saltado sin importarlos."),
               Vb::Information);
    avisar(TextoImportados(importados), Vb::Information);
}
