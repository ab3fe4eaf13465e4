#include "cErrores.h"

#include "Clock.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "Regional.h"
#include "RegularFile.h"
#include "WholeFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtDebug>

namespace {
cErrores::Mailer& mailer() {
    static cErrores::Mailer m;
    return m;
}
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

QString cErrores::defaultReportAddress() { return QStringLiteral(VELMORA_REPORT_ADDRESS); }
QString cErrores::libraryVersion() { return QStringLiteral("1.0.79"); }
QString cErrores::logFileName(const QDate& date) {
    return QStringLiteral("ErrLog_") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}
QString cErrores::logFilePath(const QDate& date) { return ProgramFolder::path() + logFileName(date); }
void cErrores::setMailer(Mailer m) { mailer() = std::move(m); }

void cErrores::Stack_Add(const QString& sProcedure) { m_stack.append(sProcedure); }

void cErrores::Stack_DelLast() {
    if (m_stack.isEmpty()) throw VbError(ErrNum::SubscriptOutOfRange);
    m_stack.removeLast();
}

QString cErrores::buildReport(const QString& application, const QString& number, const QString& description, qint32 entryPoint) const {
    const QString stars(60, QLatin1Char('*'));
    QString r;
    r += stars + kCrLf;
    r += QStringLiteral("* UtilQRZ.dll Versión: ") + libraryVersion() + kCrLf;
    r += stars + kCrLf;
    r += QStringLiteral("* Aplicación con error: ") + application + kCrLf;
    r += QStringLiteral("* Error Numero: ") + number + kCrLf;
    r += QStringLiteral("* Descripción:") + description + kCrLf;
    r += QStringLiteral("* Historial de Pila de llamadas a Procedimientos: ") + kCrLf;
    for (const QString& entry : m_stack) r += QStringLiteral("*    - ") + entry + kCrLf;
    r += QStringLiteral("* Punto de Entrada: ") + QString::number(entryPoint) + kCrLf;
    r += QStringLiteral("* Fecha y Hora: ") + Regional::generalDate(Clock::instance().now()) + kCrLf;
    r += QStringLiteral("*") + kCrLf;
    r += stars + kCrLf;
    return r;
}

void cErrores::Tratar(const VbError& ObjetoErr, const QString& Aplicacion, qint32 EntryPoint, bool CrearLog, const QString& ToMail,
                      const QString& Version) {
    // Number and description first, before anything else can replace them.
    const QString number = QString::number(ObjetoErr.number());
    const QString description = ObjetoErr.description();
    Prompter& prompter = Prompter::instance();
    try {
        Stack_Add(QStringLiteral("cErrores.Tratar"));
        const QString application = Aplicacion + QStringLiteral(" (Versión: ") + Version + QLatin1Char(')');
        const QString report = buildReport(application, number, description, EntryPoint);
        const QDate today = Clock::instance().today();

        QString sinRegistro;
        if (CrearLog) {
            // A log that cannot be written must not hide the error itself: the user is still told,
            // with the reason, and may still mail the report. Only a regular file is opened: a FIFO
            // of the log's name would hold the program here for good. A report the disk refuses
            // leaves the day's log as it was, and no empty log where there was none.
            // The report may carry what the user typed: the log is readable by its owner only.
            const QString ruta = logFilePath(today);
            if (!RegularFile::append(ruta, (report + kCrLf).toUtf8(), sinRegistro)) {
                sinRegistro = QStringLiteral("No se ha escrito el registro de errores ") + QDir::toNativeSeparators(ruta) +
                              QStringLiteral(": ") + sinRegistro + QLatin1Char('.');
                qWarning("%s", qPrintable(sinRegistro));
            }
        }

        prompter.MsgBox(QStringLiteral("Error Número: ") + number + kCrLf + kCrLf + description + kCrLf + kCrLf +
                            (sinRegistro.isEmpty() ? QString() : sinRegistro + kCrLf + kCrLf) + QStringLiteral("Programa Detenido."),
                        Vb::Critical | Vb::OKOnly, QStringLiteral("Clase Control de Errores"));

        const int answer = prompter.MsgBox(
            QStringLiteral("¿Desea enviar por email un informe con el error para que pueda ser depurado?") + kCrLf + kCrLf +
                QStringLiteral("(no se enviará ninguna información personal. Unicamente se enviarán datos internos de la aplicación)") +
                kCrLf + QStringLiteral("(Es necesario estar conectado a internet)."),
            Vb::YesNo, QStringLiteral("¿Envíar Email?"));

        if (answer == Vb::Yes && mailer()) {
            const QString subject = QStringLiteral("Depuración de Error: ") + application;
            if (CrearLog) {
                // The attachment holds this failure's lines only, never the rest of the day's log.
                // It goes only when written whole: a full disk left an empty file behind a write
                // that seemed to succeed. Without it the mail still carries the report as its text,
                // and the user is told why the file is missing.
                QTemporaryDir dir;
                QString adjunto;
                QString motivo;
                if (!dir.isValid()) {
                    motivo = QStringLiteral("no se ha podido crear una carpeta temporal en ") + QDir::toNativeSeparators(QDir::tempPath());
                } else {
                    const QString path = dir.path() + QLatin1Char('/') + logFileName(today);
                    const QByteArray bytes = (report + kCrLf).toUtf8();
                    WholeFile f(path);
                    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) adjunto = path;
                    else
                        motivo = QStringLiteral("no se ha podido escribir ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                 f.reason();
                }
                if (!motivo.isEmpty())
                    prompter.MsgBox(QStringLiteral("El informe se enviará sin el archivo adjunto: ") + motivo +
                                        QStringLiteral(". El texto del mensaje lleva el mismo informe."),
                                    Vb::OKOnly | Vb::Exclamation, QStringLiteral("Aviso"));
                mailer()(ToMail, subject, report, adjunto);
            } else {
                mailer()(ToMail, subject, report, QString());
            }
        }
        Stack_DelLast();
    } catch (...) {
        QString text = QStringLiteral("Error inesperado en la Clase cErrores.Tratar") + kCrLf;
        for (const QString& entry : m_stack) text += entry + kCrLf;
        try {
            prompter.MsgBox(text, Vb::Critical | Vb::OKOnly);
        } catch (...) {
        }
    }
}
