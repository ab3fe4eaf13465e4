#pragma once
// While it lives, the requests of Qt Network (the version check's download included, which
// inherits the environment) go through the proxy at `port` of this machine, as a proxy named in
// the environment takes them (http_proxy, https_proxy, no no_proxy); the environment is put back
// when it goes.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <utility>

class ProxyDelEntorno {
public:
    explicit ProxyDelEntorno(quint16 port) {
        for (const char* nombre : {"http_proxy", "https_proxy", "no_proxy"}) m_antes.append({nombre, qgetenv(nombre)});
        const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(port);
        qputenv("http_proxy", proxy);
        qputenv("https_proxy", proxy);
        qunsetenv("no_proxy");
    }
    ~ProxyDelEntorno() {
        for (const auto& [nombre, valor] : m_antes) valor.isNull() ? qunsetenv(nombre) : qputenv(nombre, valor);
    }
    ProxyDelEntorno(const ProxyDelEntorno&) = delete;
    ProxyDelEntorno& operator=(const ProxyDelEntorno&) = delete;

private:
    QList<std::pair<const char*, QByteArray>> m_antes;
};
