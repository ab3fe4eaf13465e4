/*
 * Backs cZip's options and runs. Both Zip and Delete go through run, which hands m_options, the
 * archive path and the spec list to mZip::NuZip. Any code but ZE_OK is raised as a program error
 * with the engine's last message. Delete uses the same path with fDeleteEntries set for that one
 * call only.
 */
#include "cZip.h"

#include "VbError.h"
#include "mZip.h"

namespace {

// The program's error number for a failure code of the zip engine.
qint32 errorNumber(qint32 code) {
    switch (code) {
        case ZipEngine::ZE_NONE:
        case ZipEngine::ZE_NAME:
            // Both a name that matches nothing and a run with nothing to do report as file not
            // found.
            return ErrNum::FileNotFound;
        case ZipEngine::ZE_ABORT:
            return ErrNum::UserInterrupt;
        case ZipEngine::ZE_FORM:
            return ErrNum::InvalidFileFormat;
        case ZipEngine::ZE_MEM:
            return ErrNum::OutOfMemory;
        case ZipEngine::ZE_PARMS:
        case ZipEngine::ZE_LOGIC:
            return ErrNum::InvalidCall;
        default:
            return ErrNum::PathFileAccess;
    }
}

}  // namespace

cZip::cZip(QObject* parent) : QObject(parent) {
    // The setters store the inverted flags: fNoDirEntries 1, fJunkDir 1, fRecurse 0.
    StoreDirectories(false);
    StoreFolderNames(false);
    RecurseSubDirs(false);
}

EZPMsgLevel cZip::MessageLevel() const {
    // fVerbose takes precedence, so a record with both flags set reads as all messages.
    if (m_options.fVerbose) return ezpAllMessages;
    if (m_options.fQuiet > 0) return ezpPartialMessages;
    return ezpNoMessages;
}

void cZip::MessageLevel(qint32 value) {
    switch (value) {
        case ezpAllMessages:
            m_options.fVerbose = 1, m_options.fQuiet = 0;
            break;
        case ezpPartialMessages:
            m_options.fVerbose = 0, m_options.fQuiet = 1;
            break;
        case ezpNoMessages:
            m_options.fVerbose = 0, m_options.fQuiet = 0;
            break;
        default:
            // Any other value, such as 5, leaves both flags as they were.
            break;
    }
}

qint32 cZip::AddFileSpec(const QString& sSpec) {
    // Specs are kept in order; a repeated spec is appended again.
    m_specs.append(sSpec);
    return 0;
}

QString cZip::FileSpec(qint32 nIndex) const {
    if (nIndex < 1 || nIndex > m_specs.size()) throw VbError(ErrNum::SubscriptOutOfRange);
    return m_specs.at(nIndex - 1);
}

void cZip::Zip() { run(false); }

void cZip::Delete() {
    // The flag has to be cleared again on both paths; if it stayed set, a later Zip would delete
    // entries instead of adding them.
    m_options.fDeleteEntries = 1;
    try {
        run(true);
    } catch (...) {
        m_options.fDeleteEntries = 0;
        throw;
    }
    m_options.fDeleteEntries = 0;
}

void cZip::run(bool deleting) {
    const qint32 result = mZip::NuZip(*this, m_options, m_zipFile, m_specs);
    if (result == ZipEngine::ZE_OK) return;
    const QString what = deleting ? QStringLiteral("No se han podido borrar entradas del archivo comprimido '")
                                  : QStringLiteral("No se ha podido crear el archivo comprimido '");
    throw VbError(errorNumber(result), what + m_zipFile + QStringLiteral("': ") + mZip::Engine().LastMessage());
}
