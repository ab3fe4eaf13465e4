#pragma once
// The start of an XML export: a file name and an XML writer of its own. Saving begins a document
// on the writer and goes no further; no element is written and nothing reaches the file.

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>

#include <memory>

class QObject;

class cXml {
public:
    QString Archivo() const { return m_archivo; }
    void setArchivo(const QString& archivo) { m_archivo = archivo; }

    // Creates the writer on first use and starts a document on it. `Objeto` is not read and the
    // file `Archivo` is not touched. Returns no object. A writer that fails raises VbError.
    QObject* Guardar(QVariant& Objeto);

    // What the writer holds so far (nothing else reads it).
    QByteArray Escrito() const { return m_salida.data(); }

private:
    QString m_archivo;
    QBuffer m_salida;
    std::unique_ptr<QXmlStreamWriter> m_writer;
};
