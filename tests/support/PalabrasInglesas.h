#pragma once
// The English words of a text that should be Spanish: those of a list of words that libraries and
// servers use in their error messages ("Connection refused", "Proxy requires authentication",
// "Timeout occurred: The SMTP Host did not respond to the request") and that Spanish never uses.
// A test that walks every failure a user can meet fails on any that says one.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

inline QStringList PalabrasInglesas(const QString& texto) {
    static const QStringList lista = QStringLiteral(
                                         "the of to with and not was is are did does could cannot can has have while from for by too many "
                                         "such over occurred host server connection refused closed timeout timed out respond request "
                                         "requires required authentication communicating prematurely unknown invalid missing failed "
                                         "failure found operation remote network socket file attach exist recipient recipients sender "
                                         "address specified login encrypted password never sent clear sending encoding name port open "
                                         "denied permission directory temporarily unavailable protocol handshake certificate access "
                                         "content permitted gone internal implemented service redirect redirects insecure reading "
                                         "writing reply long lines accepted attempted query entries continue problem receiving domain "
                                         "valid busy temporary session background allowed unable unreachable reset peer unexpected "
                                         "successful empty tried connect mail you")
                                         .split(QLatin1Char(' '));
    static const QSet<QString> inglesas(lista.begin(), lista.end());
    static const QRegularExpression palabra(QStringLiteral("[A-Za-zÀ-ÿ]+"));
    QStringList halladas;
    for (auto it = palabra.globalMatch(texto); it.hasNext();) {
        const QString p = it.next().captured().toLower();
        if (inglesas.contains(p) && !halladas.contains(p)) halladas << p;
    }
    return halladas;
}
