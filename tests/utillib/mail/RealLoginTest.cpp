// A login against a real SMTP server (aiosmtpd on 127.0.0.1) that offers STARTTLS and AUTH LOGIN
// with a certificate issued by an authority the test makes and the client is told to trust: the
// message arrives, a wrong password is refused, and the password shows in nothing the client
// reports.

#include "MailPeers.h"
#include "TestEnvironment.h"
#include "clsSendMail.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace {

// A certificate authority of the test's own and a server certificate for localhost issued by it.
class TestAuthority {
public:
    TestAuthority() {
        write(QStringLiteral("server.ext"),
              "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
              "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        m_ok = openssl(QStringList{"req", "-x509"} + ecKey +
                       QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Velmora Test Authority", "-addext",
                                   "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
               openssl(QStringList{"req"} + ecKey + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}) &&
               openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out", "server.pem",
                        "-days", "2", "-extfile", "server.ext"});
    }
    bool ok() const { return m_ok; }
    QString log() const { return m_log; }
    QByteArray read(const QString& name) const {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    bool openssl(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        const bool done = p.waitForFinished(30000);
        m_log += QString::fromLocal8Bit(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QString m_log;
    bool m_ok = false;
};

// Adds a certificate to the authorities the client trusts, for as long as it lives.
class TrustedAuthority {
public:
    explicit TrustedAuthority(const QByteArray& pem) : m_original(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration conf = m_original;
        conf.addCaCertificate(QSslCertificate(pem));
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    ~TrustedAuthority() { QSslConfiguration::setDefaultConfiguration(m_original); }
    TrustedAuthority(const TrustedAuthority&) = delete;
    TrustedAuthority& operator=(const TrustedAuthority&) = delete;

private:
    QSslConfiguration m_original;
};

}  // namespace

TEST(RealLoginTest, TheMessageArrivesAfterALoginOverStartTlsAndThePasswordStaysUnsaid) {
    TestEnvironment env;
    TestAuthority authority;
    ASSERT_TRUE(authority.ok()) << authority.log().toStdString();
    TrustedAuthority trusted(authority.read(QStringLiteral("ca.pem")));
    const QString password = QStringLiteral("Clave-muy-secreta-42");
    struct Row {
        const char* name;
        QString password;  // the one the client gives
        bool delivered;
    } rows[] = {
        {"the right password", password, true},
        {"a wrong password", QStringLiteral("Otra-clave-99"), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SmtpPeer peer(authority.read(QStringLiteral("server.pem")), authority.read(QStringLiteral("server.key")), QStringLiteral("ana"),
                      password);
        ASSERT_TRUE(peer.running()) << peer.log().toStdString();
        clsSendMail mail;
        mail.setSMTPHost(QStringLiteral("localhost"));
        mail.setSMTPPort(peer.port());
        mail.setConnectTimeout(5);
        mail.setMessageTimeout(5);
        mail.setConnectRetry(1);
        mail.setUseAuthentication(true);
        mail.setUsername(QStringLiteral("ana"));
        mail.setPassword(r.password);
        mail.setFrom(QStringLiteral("ana@ejemplo.com"));
        mail.setRecipient(QStringLiteral("informes@velmora.es"));
        mail.setSubject(QStringLiteral("Prueba de acceso"));
        mail.setMessage(QStringLiteral("Hola."));
        QStringList said;  // everything the client reports
        int successes = 0;
        QObject::connect(&mail, &clsSendMail::Status, [&](const QString& s) { said << s; });
        QObject::connect(&mail, &clsSendMail::SendFailed, [&](const QString& s) { said << s; });
        QObject::connect(&mail, &clsSendMail::SendSuccesful, [&] { ++successes; });
        mail.Send();
        said << mail.Errors();

        EXPECT_EQ(successes, r.delivered ? 1 : 0) << said.join(QLatin1Char('\n')).toStdString();
        const QList<QByteArray> messages = peer.messages();
        ASSERT_EQ(messages.size(), r.delivered ? 1 : 0);
        if (r.delivered) {
            EXPECT_TRUE(said.contains(QStringLiteral("Host Login OK!"))) << said.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(peer.parse(messages[0]).value(QStringLiteral("subject")).toString(), QStringLiteral("Prueba de acceso"));
        } else {
            EXPECT_TRUE(said.contains(QStringLiteral("Host Login Failed!"))) << said.join(QLatin1Char('\n')).toStdString();
        }
        // Neither the password nor its form on the wire shows in what the client reports or in
        // any file it leaves in the program's and settings folders.
        QStringList secretos{r.password, QString::fromLatin1(r.password.toUtf8().toBase64())};
        QString files;
        for (const QString& folder : {env.programFolder(), env.settingsFolder()})
            for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                QFile f(it.next());
                if (f.open(QIODevice::ReadOnly)) files += QString::fromUtf8(f.readAll());
            }
        for (const QString& secreto : secretos) {
            EXPECT_FALSE(said.join(QLatin1Char('\n')).contains(secreto)) << secreto.toStdString();
            EXPECT_FALSE(files.contains(secreto)) << secreto.toStdString();
        }
    }
}
