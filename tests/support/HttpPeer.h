#pragma once
// A real HTTP server for a test: Python's http.server on 127.0.0.1, on a free port, serving one
// folder. Started by the test and stopped (by the process it started) when the object goes.

#include <QProcess>
#include <QString>

class HttpPeer {
public:
    explicit HttpPeer(const QString& folder);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;
    // What the server printed while starting, for a failure message.
    QString log() const { return m_log; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
};
