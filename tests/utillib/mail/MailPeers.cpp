#include "MailPeers.h"

#include "FakeMailServer.h"
#include "modMXQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>
#include <QUdpSocket>

namespace {

const char kSmtpPeerScript[] = R"PY(
import argparse, asyncio, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword
p = argparse.ArgumentParser()
p.add_argument('--dir'); p.add_argument('--cert'); p.add_argument('--key')
p.add_argument('--user'); p.add_argument('--password')
a = p.parse_args()
class Handler:
    async def handle_DATA(self, server, session, envelope):
        n = len([f for f in os.listdir(a.dir) if f.endswith('.eml')])
        path = os.path.join(a.dir, 'msg%03d' % n)
        with open(path + '.tmp', 'wb') as f:
            f.write(envelope.original_content or envelope.content)
        os.rename(path + '.tmp', path + '.eml')
        return '250 OK'
def authenticator(server, session, envelope, mechanism, data):
    ok = isinstance(data, LoginPassword) and data.login == a.user.encode() and data.password == a.password.encode()
    return AuthResult(success=ok)
kw = {'hostname': 'peer.velmora.es'}
if a.cert:
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.key)
    kw['tls_context'] = ctx
    kw['require_starttls'] = True
if a.user:
    kw['authenticator'] = authenticator
    kw['auth_require_tls'] = True
loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
server = loop.run_until_complete(loop.create_server(lambda: SMTP(Handler(), **kw), '127.0.0.1', 0))
print('PORT', server.sockets[0].getsockname()[1], flush=True)
loop.run_forever()
)PY";

const char kParseScript[] = R"PY(
import base64, email, email.policy, json, sys
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
out = {'from': str(m['From']), 'to': str(m['To']), 'subject': str(m['Subject']), 'date': str(m['Date']),
       'content_type': m.get_content_type(), 'attachments': []}
body = m.get_body(preferencelist=('plain', 'html'))
out['body'] = body.get_content() if body is not None else ''
for part in m.iter_attachments():
    out['attachments'].append({'filename': part.get_filename(), 'content_type': part.get_content_type(),
                               'base64': base64.b64encode(part.get_payload(decode=True)).decode()})
print(json.dumps(out))
)PY";

QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

}  // namespace

quint16 FreeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

DnsmasqPeer::DnsmasqPeer(const QStringList& records) {
    for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt) {
        const quint16 port = FreeUdpPort();
        QStringList args{"--keep-in-foreground",
                         "--conf-file=/dev/null",
                         "--no-resolv",
                         "--no-hosts",
                         "--listen-address=127.0.0.1",
                         "--bind-interfaces",
                         QStringLiteral("--port=%1").arg(port),
                         "--user=root",
                         "--log-facility=-",
                         "--pid-file="};
        for (const QString& r : records) args << QStringLiteral("--") + r;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("/usr/sbin/dnsmasq"), args);
        if (!m_process.waitForStarted(3000)) break;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && m_process.state() == QProcess::Running && !m_log.contains(QStringLiteral("started"))) {
            m_process.waitForReadyRead(100);
            m_log += QString::fromLocal8Bit(m_process.readAll());
        }
        if (m_process.state() == QProcess::Running && m_log.contains(QStringLiteral("started"))) m_port = port;
        else m_process.kill(), m_process.waitForFinished(2000);
    }
}

DnsmasqPeer::~DnsmasqPeer() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();  // by the PID this object started
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void DnsmasqPeer::AnswerTheMailClient() {
    QFile conf(m_dir.filePath(QStringLiteral("resolv.conf")));
    if (conf.open(QIODevice::WriteOnly)) conf.write("nameserver 127.0.0.1\n");
    conf.close();
    modMXQuery::SetResolverConfiguration(conf.fileName());
    modMXQuery::SetPort(m_port);
}

SmtpPeer::SmtpPeer(bool tls, const QString& user, const QString& password) {
    start(tls ? TestCertificatePem() : QByteArray(), tls ? TestKeyPem() : QByteArray(), user, password);
}

SmtpPeer::SmtpPeer(const QByteArray& certificatePem, const QByteArray& keyPem, const QString& user, const QString& password) {
    start(certificatePem, keyPem, user, password);
}

void SmtpPeer::start(const QByteArray& certificatePem, const QByteArray& keyPem, const QString& user, const QString& password) {
    QDir(m_dir.path()).mkpath(QStringLiteral("mail"));
    QStringList args{writeTemp(m_dir, QStringLiteral("peer.py"), kSmtpPeerScript), "--dir", m_dir.filePath(QStringLiteral("mail"))};
    if (!certificatePem.isEmpty())
        args << "--cert" << writeTemp(m_dir, QStringLiteral("cert.pem"), certificatePem) << "--key"
             << writeTemp(m_dir, QStringLiteral("key.pem"), keyPem);
    if (!user.isEmpty()) args << "--user" << user << "--password" << password;
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(3000)) return;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && m_process.state() == QProcess::Running && !out.contains('\n')) {
        m_process.waitForReadyRead(100);
        out += m_process.readAllStandardOutput();
    }
    if (out.startsWith("PORT ")) m_port = quint16(out.mid(5).trimmed().toUInt());
}

SmtpPeer::~SmtpPeer() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QList<QByteArray> SmtpPeer::messages() const {
    QList<QByteArray> out;
    const QDir dir(m_dir.filePath(QStringLiteral("mail")));
    for (const QString& name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) out.append(f.readAll());
    }
    return out;
}

QJsonObject SmtpPeer::parse(const QByteArray& message) const {
    const QString path = writeTemp(m_dir, QStringLiteral("parse.eml"), message);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kParseScript), path});
    p.waitForFinished(10000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QString SmtpPeer::log() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
