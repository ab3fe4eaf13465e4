#pragma once
// Servers of a test on 127.0.0.1 that never answer. ServidorMudo accepts every connection, reads
// nothing and says nothing, and holds the connections until it is destroyed; PuertoCerrado is a
// port that was free a moment ago and has nobody listening now (a connection there is refused).

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

class ServidorMudo {
public:
    ServidorMudo() {
        m_servidor.listen(QHostAddress::LocalHost);
        QObject::connect(&m_servidor, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_servidor.nextPendingConnection()) conexiones << s;
        });
    }
    ~ServidorMudo() { qDeleteAll(conexiones); }
    ServidorMudo(const ServidorMudo&) = delete;
    ServidorMudo& operator=(const ServidorMudo&) = delete;

    bool escucha() const { return m_servidor.isListening(); }
    // "http://127.0.0.1:port/"
    QString base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_servidor.serverPort()) + QLatin1Char('/'); }

    // The connections accepted so far, in order (their events run with the test's).
    QList<QTcpSocket*> conexiones;

private:
    QTcpServer m_servidor;
};

inline quint16 PuertoCerrado() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}
