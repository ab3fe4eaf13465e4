// The report sender: who the mail comes from, what the user is told, and the whole way from an
// error raised in the program to a message stored by a real SMTP server found through a real MX
// answer.

#include "FakeMailServer.h"
#include "MailErrors.h"
#include "MailPeers.h"
#include "Mod_EnviarMail.h"
#include "NotAFile.h"
#include "PalabrasInglesas.h"
#include "ServidorMudo.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "cErrores.h"
#include "data/program/ErrorPolicy.h"
#include "modMXQuery.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

void mailSetting(const QString& key, const QString& value) {
    SettingsStore::SaveSetting(QStringLiteral("CorreoSMTP"), QStringLiteral("Settings"), key, value);
}

// Keeps the EMAIL variable of the environment as it was.
class EmailVariable {
public:
    EmailVariable() : m_had(qEnvironmentVariableIsSet("EMAIL")), m_value(qgetenv("EMAIL")) { qunsetenv("EMAIL"); }
    ~EmailVariable() {
        if (m_had) qputenv("EMAIL", m_value);
        else qunsetenv("EMAIL");
    }

private:
    bool m_had;
    QByteArray m_value;
};

}  // namespace

class EnviarMailTest : public ::testing::Test {
protected:
    void TearDown() override {
        cErrores::setMailer({});
        modMXQuery::Reset();
    }
    // The mail client's settings aimed at a smarthost.
    void smarthost(quint16 port) {
        mailSetting(QStringLiteral("PersistentSettings"), QStringLiteral("-1"));
        mailSetting(QStringLiteral("RemoteHost"), QStringLiteral("127.0.0.1"));
        mailSetting(QStringLiteral("RemotePort"), QString::number(port));
        mailSetting(QStringLiteral("ConnectTimeout"), QStringLiteral("3"));
        mailSetting(QStringLiteral("MessageTimeout"), QStringLiteral("3"));
        mailSetting(QStringLiteral("ConnectRetry"), QStringLiteral("1"));
    }
    EmailVariable email;
    TestEnvironment env{QDateTime(QDate(2024, 3, 9), QTime(17, 4, 5), QTimeZone(3600))};
};

TEST_F(EnviarMailTest, TheSender) {
    struct Row {
        const char* name;
        QString from, displayName;  // settings ("" = not set)
        QByteArray emailVariable;   // "" = not set
        QString address, senderName;
    } rows[] = {
        {"nothing set: the placeholder", "", "", "", Mod_EnviarMail::PlaceholderAddress(), "Sin Mail"},
        {"the mail settings", "ana@ejemplo.es", "Ana Ruiz", "luis@ejemplo.com", "ana@ejemplo.es", "Ana Ruiz"},
        {"an address without a name", "ana@ejemplo.es", "", "", "ana@ejemplo.es", "Sin Mail"},
        {"EMAIL with a name", "", "", "\"Luis Gil\" <luis@ejemplo.com>", "luis@ejemplo.com", "Luis Gil"},
        {"EMAIL as a bare address", "", "", "luis@ejemplo.com", "luis@ejemplo.com", "Sin Mail"},
        {"a name from the settings wins over EMAIL's", "", "Ana", "Luis <luis@ejemplo.com>", "luis@ejemplo.com", "Ana"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        mailSetting(QStringLiteral("From"), r.from);
        mailSetting(QStringLiteral("FromDisplayName"), r.displayName);
        if (r.emailVariable.isEmpty()) qunsetenv("EMAIL");
        else qputenv("EMAIL", r.emailVariable);
        const Mod_EnviarMail::Sender s = Mod_EnviarMail::Remitente();
        EXPECT_EQ(s.address, r.address);
        EXPECT_EQ(s.name, r.senderName);
    }
}

TEST_F(EnviarMailTest, TheUserIsToldWhatReallyHappened) {
    struct Row {
        const char* name;
        QByteArray rcptReply;
        QString recipient;
        QString message;  // its start
        QString detail;   // a part of it
    } rows[] = {
        {"accepted", "250 OK\r\n", "informes@velmora.es", "Mensaje Enviado", QString()},
        {"refused by the server", "550 5.1.1 No such user\r\n", "informes@velmora.es", "No se ha podido enviar el mensaje.",
         "550 5.1.1 No such user"},
        {"an invalid recipient", "250 OK\r\n", "informes@velmora", "No se ha podido enviar el mensaje.",
         "Falta la dirección de correo del destinatario, o no es válida."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FakeMailServer server;
        server.rcptReply = r.rcptReply;
        smarthost(server.port());
        mailSetting(QStringLiteral("From"), QStringLiteral("ana@ejemplo.es"));
        env.prompter.clear();
        Mod_EnviarMail::EnviarMail(r.recipient, QStringLiteral("Asunto"), QStringLiteral("Cuerpo"), QString());
        ASSERT_EQ(env.prompter.messageCount(), 1);
        const PromptCall& call = env.prompter.calls[0];
        EXPECT_TRUE(call.prompt.startsWith(r.message)) << call.prompt.toStdString();
        EXPECT_TRUE(call.prompt.contains(r.detail)) << call.prompt.toStdString();
        EXPECT_EQ(call.title, QStringLiteral("Aviso"));
        EXPECT_EQ(server.messages.size(), r.message == QLatin1String("Mensaje Enviado") ? 1 : 0);
        EXPECT_EQ(Mod_EnviarMail::LastClient(), nullptr);
    }
}

// With persistent settings on, the sender EnviarMail falls back to (EMAIL's, or the placeholder)
// serves that mail only: a failed send leaves no sender in the settings to win over EMAIL later.
TEST_F(EnviarMailTest, TheChosenSenderIsNeverStored) {
    auto stored = [](const char* key) {
        return SettingsStore::GetSetting(QStringLiteral("CorreoSMTP"), QStringLiteral("Settings"), QString::fromLatin1(key),
                                         QStringLiteral("(nada)"));
    };
    FakeMailServer server;
    server.rcptReply = "550 5.1.1 No such user\r\n";
    smarthost(server.port());
    mailSetting(QStringLiteral("From"), QString());
    mailSetting(QStringLiteral("FromDisplayName"), QString());
    for (const QByteArray& emailVariable : {QByteArray(), QByteArray("Luis Gil <luis@ejemplo.com>")}) {
        SCOPED_TRACE(emailVariable.constData());
        if (emailVariable.isEmpty()) qunsetenv("EMAIL");
        else qputenv("EMAIL", emailVariable);
        env.prompter.clear();
        Mod_EnviarMail::EnviarMail(QStringLiteral("informes@velmora.es"), QStringLiteral("Asunto"), QStringLiteral("Cuerpo"), QString());
        ASSERT_EQ(env.prompter.messageCount(), 1);
        EXPECT_TRUE(env.prompter.calls[0].prompt.startsWith(QStringLiteral("No se ha podido enviar el mensaje.")));
        EXPECT_EQ(stored("From"), QString());
        EXPECT_EQ(stored("FromDisplayName"), QString());
    }
    EXPECT_EQ(Mod_EnviarMail::Remitente().address, QStringLiteral("luis@ejemplo.com"));

    // A placeholder that an earlier build stored counts as no sender: EMAIL still wins.
    mailSetting(QStringLiteral("From"), Mod_EnviarMail::PlaceholderAddress());
    mailSetting(QStringLiteral("FromDisplayName"), QStringLiteral("Sin Mail"));
    const Mod_EnviarMail::Sender s = Mod_EnviarMail::Remitente();
    EXPECT_EQ(s.address, QStringLiteral("luis@ejemplo.com"));
    EXPECT_EQ(s.name, QStringLiteral("Luis Gil"));

    // What the user did set is still stored and used.
    mailSetting(QStringLiteral("From"), QStringLiteral("ana@ejemplo.es"));
    mailSetting(QStringLiteral("FromDisplayName"), QStringLiteral("Ana Ruiz"));
    Mod_EnviarMail::EnviarMail(QStringLiteral("informes@velmora.es"), QStringLiteral("Asunto"), QStringLiteral("Cuerpo"), QString());
    EXPECT_EQ(stored("From"), QStringLiteral("ana@ejemplo.es"));
    EXPECT_EQ(stored("FromDisplayName"), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(Mod_EnviarMail::Remitente().address, QStringLiteral("ana@ejemplo.es"));
}

// Every failure the mail client can report has Spanish words for the user beside its own text:
// those of fixed words, a server's reply, every failure of a connection, an attachment that cannot
// be read, anything unexpected.
TEST(MailErrorsTest, EveryFailureOfTheMailClientHasSpanishWords) {
    QList<MailErrors::Fallo> fallos = MailErrors::DePalabrasFijas();
    fallos << MailErrors::Respuesta(QStringLiteral("550 5.1.1")) << MailErrors::Respuesta(QStringLiteral("-ERR"), true)
           << MailErrors::RespuestaDemasiadoLarga(QStringLiteral("Reply too long (over 64 KB or 1000 lines), not accepted: 250-x"))
           << MailErrors::SinConexion(QStringLiteral("smtp.velmora.example:25"))
           << MailErrors::DelAdjunto(QStringLiteral("No such file or directory"), QStringLiteral("/tmp/informe.txt"), false)
           << MailErrors::DelAdjunto(QStringLiteral("Input/output error"), QStringLiteral("/tmp/informe.txt"), true)
           << MailErrors::Inesperado(std::bad_alloc()) << MailErrors::Inesperado(std::runtime_error("unexpected failure"))
           << MailErrors::Inesperado(VbError(ErrNum::TypeMismatch));
    const QMetaEnum conexion = QMetaEnum::fromType<QAbstractSocket::SocketError>();
    for (int i = 0; i < conexion.keyCount(); ++i) {
        const auto error = QAbstractSocket::SocketError(conexion.value(i));
        fallos << MailErrors::DeLaConexion(QString::fromLatin1(conexion.key(i)), error, QStringLiteral("smtp.velmora.example:25"))
               << MailErrors::SinConexion(QStringLiteral("smtp.velmora.example:25"), QString::fromLatin1(conexion.key(i)), error);
    }
    for (const MailErrors::Fallo& f : fallos) {
        SCOPED_TRACE(f.texto.toStdString());
        EXPECT_FALSE(f.texto.isEmpty());
        EXPECT_EQ(PalabrasInglesas(f.palabras), QStringList()) << f.palabras.toStdString();
    }
}

// Every failure a send can meet, from the mail client's checks to real servers on this machine
// that never greet, refuse the connection, refuse the recipient, hang up, reply without end, or are
// asked for a login over a connection that is not encrypted: the user reads why in Spanish, never
// in the client's English ("Timeout occurred: The SMTP Host did not respond to the request").
// What a server said is shown as its own words.
TEST_F(EnviarMailTest, EveryFailureASendMeetsReachesTheUserInSpanish) {
    const QString noRespondio = QStringLiteral("El servidor de correo (SMTP) no ha respondido a tiempo.");
    const struct Row {
        const char* name;
        std::function<void(FakeMailServer&)> servidor;  // how the server behaves
        bool escucha;                                   // false: nobody listens at the server's port
        QStringList ajustes;                            // mail settings, key=value
        QString destinatario, adjunto;
        QString dice;          // after "No se ha podido enviar el mensaje." and an empty line; {p} is the port
        QString servidorDice;  // the server's own words in it
    } rows[] = {
        {"a server that never greets", [](FakeMailServer& s) { s.greeting.clear(); }, true, {}, "informes@velmora.es", "", noRespondio, ""},
        {"nobody listens",
         {},
         false,
         {},
         "informes@velmora.es",
         "",
         "No se ha podido conectar con el servidor de correo 127.0.0.1:{p}: el servidor 127.0.0.1:{p} ha rechazado la conexión.\r\n" +
             noRespondio,
         ""},
        {"the recipient refused",
         [](FakeMailServer& s) { s.rcptReply = "550 5.1.1 <informes@velmora.es>\r\n"; },
         true,
         {},
         "informes@velmora.es",
         "",
         "El servidor de correo ha respondido: 550 5.1.1 <informes@velmora.es>",
         "550 5.1.1 <informes@velmora.es>"},
        {"the server hangs up",
         [](FakeMailServer& s) {
             s.onLine = [](FakeMailServer& server, const QByteArray& line) {
                 if (!line.startsWith("MAIL")) return false;
                 server.hangUp();
                 return true;
             };
         },
         true,
         {},
         "informes@velmora.es",
         "",
         "El servidor 127.0.0.1:{p} ha cerrado la conexión.",
         ""},
        {"a reply without end",
         [](FakeMailServer& s) {
             s.onLine = [](FakeMailServer& server, const QByteArray& line) {
                 if (!line.startsWith("MAIL")) return false;
                 server.reply("250 " + QByteArray(70 * 1024, 'x') + "\r\n");
                 return true;
             };
         },
         true,
         {},
         "informes@velmora.es",
         "",
         "La respuesta del servidor de correo es demasiado larga (más de 64 KB o de 1000 líneas) y no se ha aceptado.",
         ""},
        {"a login over a connection that is not encrypted",
         [](FakeMailServer& s) { s.extensions = {"AUTH LOGIN"}; },
         true,
         {"UseAuthentication=-1", "Username=ana"},
         "informes@velmora.es",
         "",
         "No se ha iniciado la sesión en el servidor de correo: la conexión no está cifrada, y la contraseña nunca se envía sin cifrar.",
         ""},
        {"a POP3 login without its server",
         {},
         true,
         {"UsePopAuthentication=-1"},
         "informes@velmora.es",
         "",
         "Falta el nombre del servidor POP3, o no es válido.",
         ""},
        {"an invalid recipient",
         {},
         true,
         {},
         "informes@velmora",
         "",
         "Falta la dirección de correo del destinatario, o no es válida.",
         ""},
        {"an attachment that is gone",
         {},
         true,
         {},
         "informes@velmora.es",
         "/no-existe/informe.txt",
         "No existe el archivo que se quería adjuntar.",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeMailServer server;
        if (row.servidor) row.servidor(server);
        const quint16 puerto = row.escucha ? server.port() : PuertoCerrado();
        smarthost(puerto);
        for (const char* k : {"UseAuthentication", "Username", "UsePopAuthentication"}) mailSetting(QString::fromLatin1(k), QString());
        for (const QString& ajuste : row.ajustes) mailSetting(ajuste.section(QLatin1Char('='), 0, 0), ajuste.section(QLatin1Char('='), 1));
        mailSetting(QStringLiteral("From"), QStringLiteral("ana@ejemplo.es"));
        env.prompter.clear();
        Mod_EnviarMail::EnviarMail(row.destinatario, QStringLiteral("Asunto"), QStringLiteral("Cuerpo"), row.adjunto);
        ASSERT_EQ(env.prompter.messageCount(), 1);
        const QString dicho = env.prompter.calls[0].prompt;
        EXPECT_EQ(dicho, QStringLiteral("No se ha podido enviar el mensaje.\r\n\r\n") +
                             QString(row.dice).replace(QStringLiteral("{p}"), QString::number(puerto)));
        EXPECT_EQ(PalabrasInglesas(QString(dicho).remove(row.servidorDice)), QStringList()) << dicho.toStdString();
        EXPECT_TRUE(server.messages.isEmpty());
    }
}

TEST_F(EnviarMailTest, NoHostAndNoExchangerIsReported) {
    DnsmasqPeer dns({"mx-host=otro.es,mx.otro.es,10"});
    ASSERT_TRUE(dns.running()) << dns.log().toStdString();
    dns.AnswerTheMailClient();
    mailSetting(QStringLiteral("From"), QStringLiteral("ana@ejemplo.es"));
    Mod_EnviarMail::EnviarMail(QStringLiteral("informes@velmora.es"), QStringLiteral("Asunto"), QStringLiteral("Cuerpo"), QString());
    ASSERT_EQ(env.prompter.messageCount(), 1);
    EXPECT_TRUE(env.prompter.calls[0].prompt.contains(
        QStringLiteral("No se ha encontrado el servidor de correo (SMTP) al que enviar el mensaje, o su nombre no es válido.")))
        << env.prompter.calls[0].prompt.toStdString();
}

// Mail settings that are not a plain file of settings (here a FIFO, which would hold the sender for
// good) are not read, and nothing is sent another way than the one the user set: the user is
// told why.
TEST_F(EnviarMailTest, MailSettingsThatAreNotAFileStopTheMailWithTheReason) {
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("resolv.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("nameserver 127.0.0.1\n");  // nobody answers there: no query leaves the machine
    conf.close();
    modMXQuery::SetResolverConfiguration(conf.fileName());
    QDir().mkpath(env.settingsFolder());
    const QString file = SettingsStore::fileFor(QStringLiteral("CorreoSMTP"));
    FifoAt fifo(file, FifoAt::Side::Read);
    ASSERT_TRUE(fifo.made());
    Mod_EnviarMail::EnviarMail(QStringLiteral("informes@velmora.es"), QStringLiteral("Asunto"), QStringLiteral("Cuerpo"), QString());
    ASSERT_EQ(env.prompter.messageCount(), 1);
    EXPECT_EQ(env.prompter.calls[0].prompt, "No se ha podido enviar el mensaje.\r\n\r\nNo se puede leer la configuración del archivo " +
                                                file + ": es una tubería con nombre (FIFO), no un archivo normal.");
    EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Exclamation);
    EXPECT_FALSE(fifo.opened());
}

// An unexpected error in the program, "Yes" to the question, and the report with its log attached
// reaches a real SMTP server (over STARTTLS) found as the exchanger of the report address's domain.
TEST_F(EnviarMailTest, AnErrorReportTravelsToTheMaintainers) {
    const QString domain = cErrores::defaultReportAddress().section(QLatin1Char('@'), 1);
    DnsmasqPeer dns({QStringLiteral("mx-host=%1,mx.%1,10").arg(domain), QStringLiteral("host-record=mx.%1,127.0.0.1").arg(domain)});
    ASSERT_TRUE(dns.running()) << dns.log().toStdString();
    SmtpPeer smtp(true);
    ASSERT_TRUE(smtp.running()) << smtp.log().toStdString();
    dns.AnswerTheMailClient();
    // The user's mail settings: the port of the exchanger, and the built-in report address taken
    // as it is (it lies under a reserved domain).
    mailSetting(QStringLiteral("PersistentSettings"), QStringLiteral("-1"));
    mailSetting(QStringLiteral("RemotePort"), QString::number(smtp.port()));
    mailSetting(QStringLiteral("EmailValidation"), QStringLiteral("0"));
    mailSetting(QStringLiteral("ConnectTimeout"), QStringLiteral("5"));
    mailSetting(QStringLiteral("MessageTimeout"), QStringLiteral("5"));

    cErrores::setMailer(&Mod_EnviarMail::EnviarMail);
    env.prompter.answer(Vb::OK);
    env.prompter.answer(Vb::Yes);
    env.prompter.answer(Vb::OK);
    bool ended = false;
    try {
        Guarded("frmMain.mnuPrueba_Click", [] {
            ProcGuard g("ModBD.AbrirConexion");
            throw VbError(ErrNum::TypeMismatch);
        });
    } catch (const ProgramEnded&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    ASSERT_EQ(env.prompter.messageCount(), 3);
    EXPECT_EQ(env.prompter.calls[2].prompt, QStringLiteral("Mensaje Enviado")) << env.prompter.calls[2].prompt.toStdString();

    const QList<QByteArray> messages = smtp.messages();
    ASSERT_EQ(messages.size(), 1) << smtp.log().toStdString();
    const QJsonObject m = smtp.parse(messages[0]);
    EXPECT_EQ(m.value("subject").toString(), QString::fromUtf8("Depuración de Error: Velmora (Versión: 2.1.13)"));
    EXPECT_EQ(m.value("from").toString(), QStringLiteral("Sin Mail <") + Mod_EnviarMail::PlaceholderAddress() + QLatin1Char('>'));
    EXPECT_TRUE(m.value("to").toString().contains(QLatin1Char('<') + cErrores::defaultReportAddress() + QLatin1Char('>')));
    EXPECT_EQ(m.value("content_type").toString(), QStringLiteral("multipart/mixed"));

    QFile log(env.path("ErrLog_20240309.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logBytes = log.readAll();
    QString report = QString::fromUtf8(logBytes);
    report.chop(2);  // the log adds a line end after the report
    QString body = m.value("body").toString();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString expected = report;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(body.trimmed(), expected.trimmed());
    EXPECT_TRUE(body.contains(QStringLiteral("*    - ModBD.AbrirConexion\n*    - cErrores.Tratar\n")));

    const QJsonArray attachments = m.value("attachments").toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject a = attachments[0].toObject();
    EXPECT_EQ(a.value("filename").toString(), QStringLiteral("ErrLog_20240309.txt"));
    EXPECT_EQ(a.value("content_type").toString(), QStringLiteral("text/plain"));
    EXPECT_TRUE(QByteArray::fromBase64(a.value("base64").toString().toLatin1()) == logBytes);
}
