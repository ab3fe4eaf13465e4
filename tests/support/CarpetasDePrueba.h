#pragma once
// Folders a test puts in place for as long as the object lives: a home folder of its own, and the
// current folder (the program's own folder is its current folder after start-up).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A home folder of the test's own.
class OtroHogar {
public:
    OtroHogar() : m_antes(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(m_dir.path())); }
    ~OtroHogar() { qputenv("HOME", m_antes); }
    OtroHogar(const OtroHogar&) = delete;
    OtroHogar& operator=(const OtroHogar&) = delete;
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_antes;
};

// Another current folder.
class EnCarpeta {
public:
    explicit EnCarpeta(const QString& carpeta) : m_antes(QDir::currentPath()) { QDir::setCurrent(carpeta); }
    ~EnCarpeta() { QDir::setCurrent(m_antes); }
    EnCarpeta(const EnCarpeta&) = delete;
    EnCarpeta& operator=(const EnCarpeta&) = delete;

private:
    QString m_antes;
};
