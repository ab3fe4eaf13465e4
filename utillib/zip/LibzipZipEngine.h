#pragma once
// The zip engine of cZip over libzip. How it reads the options:
// - names are files, folders or patterns ("*", "?", "[...]" in the last part of a name that does
//   not exist as given); relative ones, and a relative archive path, are read from szRootDir
//   when it is not blank, else from the current folder (which is never changed);
// - the archive is written to a temporary file beside it and renamed over it when complete, so a
//   failed or cancelled run leaves the archive as it was;
// - fGrow 0 writes the archive anew; fGrow 1, fUpdate, fFreshen and fDeleteEntries work on the
//   existing one (entries of the same name are replaced);
// - a name that matches nothing fails the run (ZE_NAME) before anything is written;
// - files are deflated at fLevel ('0' stores them), at 6 when fLevel is 0;
// - fEncrypt encrypts the new entries with AES-256, with the password from the password callback;
// - fVolume, fCRLF_LF and fLF_CRLF, Date and szTempDir are ignored.
// ZpArchive runs the steps of ZipSteps.h in that order; each check is one of them.

#include "ZipEngine.h"

class LibzipZipEngine : public ZipEngine {
public:
    qint32 ZpInit(const ZIPUSERFUNCTIONS& callbacks) override;
    qint32 ZpSetOptions(const ZPOPT& options) override;
    qint32 ZpArchive(qint32 argc, const QString& zipFile, const QStringList& table) override;
    QString LastMessage() const override { return m_message; }

private:
    ZIPUSERFUNCTIONS m_callbacks;
    ZPOPT m_options;
    QString m_message;
};
