#pragma once
// The unzip engine of cUnzip over libzip. How it reads the options:
// - the archive is opened read-only with its consistency checked: a truncated or damaged archive
//   fails the run (PK_BADERR) before anything is written;
// - names of the tables match entry names exactly or as patterns ("*", "?", "[...]"), case-blind
//   unless C_flag is set; an include name that matches nothing makes the run answer PK_FIND (or
//   PK_WARN when other entries were extracted);
// - an entry is written to a temporary file beside its target and renamed over it when whole and
//   its CRC checked; without ndflag only its bare name is used;
// - entries that could land outside the extraction folder (absolute names, ".." parts) and
//   symbolic links or other special files are never written: they are skipped and the run
//   answers PK_WARN;
// - an existing file is replaced with noflag, or after the replace callback agrees when
//   PromptToOverwrite is set, and kept otherwise; with ExtractOnlyNewer an existing file that is
//   not older than the entry is kept without asking;
// - naflag is ignored: entries are written byte for byte.
// Wiz_SingleEntryUnzip runs the steps of UnzipSteps.h for each entry; each check is one of them.

#include "UnzipEngine.h"

class LibzipUnzipEngine : public UnzipEngine {
public:
    qint32 Wiz_SingleEntryUnzip(qint32 ifnc, const QStringList& ifnv, qint32 xfnc, const QStringList& xfnv, const DCL& options,
                                USERFUNCTION& callbacks) override;
    void UzpVersion2(UzpVer2& version) override;
    QString LastMessage() const override { return m_messages.join(QStringLiteral(" ")); }

private:
    QStringList m_messages;
};
