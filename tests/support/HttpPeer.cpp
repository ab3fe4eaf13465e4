/*
 * Starts Python's http.server as a child process on port 0, so the system picks a free port, and
 * reads its merged output until the startup line names that port. The port stays 0, which
 * started() reports, when the process fails to start, exits, or prints no matching line within 15
 * seconds.
 */
#include "HttpPeer.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

HttpPeer::HttpPeer(const QString& folder) {
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments({QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                            QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_log = m_process.errorString();
        return;
    }
    // "Serving HTTP on 127.0.0.1 port 41234 (http://127.0.0.1:41234/) ..."
    static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // Waits for the time left but at least 1 ms, so a wait is never 0 or -1, the latter
        // meaning no timeout to Qt.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        // Output is accumulated, so a startup line split across two reads still matches.
        m_log += QString::fromUtf8(m_process.readAllStandardOutput());
        const auto match = serving.match(m_log);
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            // The server logs every request: keep its pipe drained.
            QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_process.readAll(); });
            return;
        }
    }
}

HttpPeer::~HttpPeer() {
    if (m_process.state() == QProcess::NotRunning) return;
    // Asks the server to stop first and kills it only if it has not ended within 5 seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString HttpPeer::baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_port) + QLatin1Char('/'); }
