#include "FakeMailServer.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

FakeMailServer::FakeMailServer(Kind kind) : m_kind(kind) {
    if (kind == Kind::Pop3) greeting = "+OK fake POP3 ready\r\n";
    listen(QHostAddress::LocalHost, 0);
}

void FakeMailServer::reply(const QByteArray& bytes) {
    if (m_socket) m_socket->write(bytes);
}

void FakeMailServer::hangUp() {
    if (m_socket) m_socket->abort();
}

void FakeMailServer::incomingConnection(qintptr descriptor) {
    ++connections;
    if (m_socket) m_socket->deleteLater();
    m_socket = new QSslSocket(this);
    m_socket->setSocketDescriptor(descriptor);
    m_socket->setLocalCertificate(QSslCertificate(TestCertificatePem()));
    m_socket->setPrivateKey(QSslKey(TestKeyPem(), QSsl::Rsa));
    m_buffer.clear();
    m_inData = false;
    m_authStep = 0;
    encrypted = false;
    QSslSocket* socket = m_socket;
    connect(socket, &QSslSocket::encrypted, this, [this] { encrypted = true; });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        if (socket != m_socket) return;
        m_buffer += socket->readAll();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            if (line.endsWith('\r')) line.chop(1);
            lineReceived(line);
        }
    });
    if (!greeting.isEmpty()) socket->write(greeting);
}

void FakeMailServer::lineReceived(const QByteArray& line) {
    if (m_inData) {
        if (line == ".") {
            m_inData = false;
            messages.append(m_data);
            reply("250 2.0.0 Ok: queued\r\n");
        } else {
            m_data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
        }
        return;
    }
    commands.append(line);
    if (onLine && onLine(*this, line)) return;
    if (m_kind == Kind::Pop3) pop3Line(line);
    else smtpLine(line);
}

void FakeMailServer::smtpLine(const QByteArray& line) {
    const QByteArray verb = line.split(' ').first().toUpper();
    if (m_authStep == 1) {
        m_user = QByteArray::fromBase64(line);
        m_authStep = 2;
        reply("334 UGFzc3dvcmQ6\r\n");
        return;
    }
    if (m_authStep == 2) {
        m_authStep = 0;
        const bool ok = m_user == authUser && QByteArray::fromBase64(line) == authPassword;
        reply(ok ? "235 2.7.0 Authentication successful\r\n" : "535 5.7.8 Authentication credentials invalid\r\n");
        return;
    }
    if (verb == "EHLO") {
        if (refuseEhlo) {
            reply("502 5.5.2 Error: command not recognized\r\n");
            return;
        }
        QList<QByteArray> ext = extensions;
        if (offerStartTls && !encrypted) ext.append("STARTTLS");
        QByteArray r = "250" + QByteArray(ext.isEmpty() ? " " : "-") + "fake.velmora.es\r\n";
        for (qsizetype i = 0; i < ext.size(); ++i) r += "250" + QByteArray(i + 1 == ext.size() ? " " : "-") + ext[i] + "\r\n";
        reply(r);
    } else if (verb == "HELO") {
        reply("250 fake.velmora.es\r\n");
    } else if (verb == "STARTTLS") {
        reply("220 2.0.0 Ready to start TLS\r\n");
        m_socket->startServerEncryption();
    } else if (verb == "AUTH") {
        m_authStep = 1;
        reply("334 VXNlcm5hbWU6\r\n");
    } else if (verb == "MAIL") {
        reply("250 2.1.0 Ok\r\n");
    } else if (verb == "RCPT") {
        reply(rcptReply);
    } else if (verb == "DATA") {
        m_inData = true;
        m_data.clear();
        reply("354 End data with <CR><LF>.<CR><LF>\r\n");
    } else if (verb == "QUIT") {
        reply("221 2.0.0 Bye\r\n");
        m_socket->disconnectFromHost();
    } else {
        reply("502 5.5.2 Error: command not recognized\r\n");
    }
}

void FakeMailServer::pop3Line(const QByteArray& line) {
    const QByteArray verb = line.split(' ').first().toUpper();
    if (verb == "STLS") {
        if (!offerStartTls) {
            reply("-ERR STLS not supported\r\n");
            return;
        }
        reply("+OK Begin TLS negotiation\r\n");
        m_socket->startServerEncryption();
    } else if (verb == "USER") {
        m_user = line.mid(5);
        reply("+OK\r\n");
    } else if (verb == "PASS") {
        reply(m_user == authUser && line.mid(5) == authPassword ? "+OK logged in\r\n" : "-ERR invalid login\r\n");
    } else if (verb == "QUIT") {
        reply("+OK bye\r\n");
        m_socket->disconnectFromHost();
    } else {
        reply("-ERR unknown command\r\n");
    }
}

QByteArray TestCertificatePem() {
    return QByteArray(
        "-----BEGIN CERTIFICATE-----\n"
        "MIIDJzCCAg+gAwIBAgIUDXC/MP4hDEzf3nWcSBVOcWT1bH0wDQYJKoZIhvcNAQEL\n"
        "BQAwFDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTI2MTIxNDA4MDA1OFoYDzIxMjYx\n"
        "MTIwMDgwMDU4WjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwggEiMA0GCSqGSIb3DQEB\n"
        "AQUAA4IBDwAwggEKAoIBAQC4xSpUdrNHe7U1N3wbd9Y7do39UsmMXXi6qiOeViBC\n"
        "Uqpnxd8BnR7tnk28PU7j0YjCdgfB+L7RywtVMW0fvfZUXXP0yzzKgj4nbKW74K+f\n"
        "zZpnSq4a1TcakJm0Bom3/qsM20uAr9V8MEhTzXzQUCQpg0Xa58mEIfenerkvXpFL\n"
        "GT0JoJzTb6tKv6gezQvDfAo0TqRRhY1bInyo0UX981f70iaas2st5l838eZLCGF+\n"
        "BuzQoYjGcoiz25aNGgDVcWLYWbm4gknesfWAtOPd9Doi7gj+VXObbat/91oCOeCi\n"
        "KKC0/EkGKKS5sOCDYpZ7RB8dSjQw9FbBvW4wqakMdC2nAgMBAAGjbzBtMB0GA1Ud\n"
        "DgQWBBS2cTG62YzF8lCqoDOKk59e2tcCmzAfBgNVHSMEGDAWgBS2cTG62YzF8lCq\n"
        "oDOKk59e2tcCmzAPBgNVHRMBAf8EBTADAQH/MBoGA1UdEQQTMBGCCWxvY2FsaG9z\n"
        "dIcEfwAAATANBgkqhkiG9w0BAQsFAAOCAQEACTXRRplpd5APOKYieXcDH92vqjOx\n"
        "oO7q8yoo6ee0C6ycjUfVAbl2uV5BnfFi6H2tduieMzEijBwO4qpe50GYKEhVE69f\n"
        "WFtioWPn6g+nqyjGuTlrVbddyjbCiupZWTO78tDhNJDkpesJr1aUM4tFYfnpJ9vz\n"
        "khs7dmxerIg8Sdb1TFZP7p1Qnt7CjTYDMUh1No5nGj6XR4SDG1E4hDMClZdF2u+T\n"
        "cb0N6Ajs7mZzpCMTQYkmrlyIImWQi6k+CxCt8QLkppgTiXcCHb7qIsuap3eZrmw8\n"
        "CJBO7zIw/WxQqX6D/8C0u/DUDLM//4DoIhax8OctOkZXeuKvIhLszc+WMQ==\n"
        "-----END CERTIFICATE-----\n");
}

QByteArray TestKeyPem() {
    return QByteArray(
        "-----BEGIN PRIVATE KEY-----\n"
        "MIIEvAIBADANBgkqhkiG9w0BAQEFAASCBKYwggSiAgEAAoIBAQC4xSpUdrNHe7U1\n"
        "N3wbd9Y7do39UsmMXXi6qiOeViBCUqpnxd8BnR7tnk28PU7j0YjCdgfB+L7RywtV\n"
        "MW0fvfZUXXP0yzzKgj4nbKW74K+fzZpnSq4a1TcakJm0Bom3/qsM20uAr9V8MEhT\n"
        "zXzQUCQpg0Xa58mEIfenerkvXpFLGT0JoJzTb6tKv6gezQvDfAo0TqRRhY1bInyo\n"
        "0UX981f70iaas2st5l838eZLCGF+BuzQoYjGcoiz25aNGgDVcWLYWbm4gknesfWA\n"
        "tOPd9Doi7gj+VXObbat/91oCOeCiKKC0/EkGKKS5sOCDYpZ7RB8dSjQw9FbBvW4w\n"
        "qakMdC2nAgMBAAECggEAAK8GFZLs3eZYyM4gQO/EFKs/IkFUqpbL9BDeGd9itiwd\n"
        "Ik4qoZRlwWZVDk3BxXkIgwOxyqdzeU5Bh/qrVzM6Ppyr6at42Zz6wuWVhWjy7Wny\n"
        "2M//bez9C7WeQ/rENrCUDHOhR2QfK5r4IYtAm3q4b4jjUMiLx9fiVTXQiprUec0n\n"
        "+auh70fcs/3Uo+GfqEhd+7qjHGxsrTQI/ha6eCQi0nLgroKmF9hi4LRMPvqeqVho\n"
        "HN56Zuq5VuLBcaR8aeNBP1fpfrKNc2anFd6LB+OFwc2OCh29TgGgkAxiAZ3TTFjH\n"
        "NKE2U04RW4Qo755nSYiz1dhTygVy0Rw0rUEcJHvvBQKBgQD/3rwgcQBSGrrQWyfC\n"
        "mHK9C85jxCkwUDDF5ubRAB7+WWjVHfiQ9ep7tl7I4QgUNF7tpvZoMaLUi1a9JxEg\n"
        "E7IBEFyiMpx1qMFoPMBtUry8NlCWo9K5cAADnJpF0+QsMf0+f5ytRzEQA/TWENd+\n"
        "dVmc6gErnAaweExILCW/vHsFewKBgQC43S/a9WM5rAZJjYcoioxzlrD7V3vtiN+P\n"
        "kR8t3xqXTTgXiykPiUrUGnYi7ZLkSQ5w4lCU0Nn9aVeinHnGf5cfsrTy/JxNqW0i\n"
        "nptdR5j8yfn78B8Mx71JOGcMysBq4ygpTK9b3BxbnW+OHKz5eYXUfhDw/TBT4fZj\n"
        "SeMH09oCxQKBgDwm8dUym5+xtv9qnqNJ0ZeN4fxkTkaUY5Ly4Ip7281x2YpYnGn/\n"
        "1hs1WX0iIhMV6Mc3/C+sk5oiE8cuGwGOf8duQEjFWzDx9l36AkbxL3uTzUhMxSph\n"
        "IS+4LjCCSt709ZMuzveRiAA63eFBXlfVYLbZ8GJ/MLdl4JELB+jWd5lnAoGAVgZP\n"
        "u6OPHgpIDrg2Wg5HF47bIsruF3YnGmbczHrSo+/CF2qhm+I2mQcLTGujfGnmt28J\n"
        "MocRudPofPo1zMIY8B44CA63KYibCY4nHDwyHAhdNPjjag4Urlr50UEUU2kLilRu\n"
        "EeAWridP/yCm+ZysQ1q6xXn8oDw5bLC4Xi8ed0UCgYBjrZbNl+oI19NjNeES8nwL\n"
        "dJFyv4ohXYQbHXLDUnFbjtevIPKBfSH9GHnvaWqhckYcIRylicUWL8Ac88yBpud0\n"
        "8gIkjnZQa5EeDqbMd3g5WBurg5qR1wVkzCbbPQr6qSpSzUmAULvtkzlSraXr1mae\n"
        "uxUjvyK9ncMK0L8+8PnaIA==\n"
        "-----END PRIVATE KEY-----\n");
}

void TrustTestCertificate(bool trust) {
    static const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration conf = original;
    if (trust) conf.addCaCertificate(QSslCertificate(TestCertificatePem()));
    QSslConfiguration::setDefaultConfiguration(conf);
}
