/*
 * Starts XML output into an in-memory buffer. The first Guardar opens the buffer and creates the
 * writer, and each call writes a document start.
 */
#include "cXml.h"

#include "VbError.h"

QObject* cXml::Guardar(QVariant& Objeto) {
    Q_UNUSED(Objeto);
    if (!m_writer) {
        m_salida.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QXmlStreamWriter>(&m_salida);
    }
    m_writer->writeStartDocument();
    if (m_writer->hasError()) throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se ha podido comenzar el documento XML"));
    return nullptr;
}
