#pragma once
// The per-user settings store: text values addressed by application name, section and key, one INI
// file per application name in the user's configuration folder. Section and key names compare
// without regard to case and keep the case they were first written with; "\" in a section name
// nests it under the section named by the part before it.
//
// A file is read only when it is a regular file (a link to one counts) of at most MaxFileBytes:
// any other (a FIFO, a device, a huge file) makes every operation on that application's settings
// raise error 75 with the file's name and the reason, and leaves the file as it is.

#include "VbError.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class SettingsStore {
public:
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    // Why the file of `app` cannot be read, as error 75 would say it; empty when it can (or when
    // there is none yet).
    static QString Refusal(const QString& app);

    static QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue = QString());
    static void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
    // Deletes one key; a key or section that does not exist raises error 5.
    static void DeleteSetting(const QString& app, const QString& section, const QString& key);
    // Deletes a section with everything nested under it; a missing section raises error 5.
    static void DeleteSection(const QString& app, const QString& section);
    // Every key and value of a section, in the order they were first written; empty when missing.
    static QList<QPair<QString, QString>> GetAllSettings(const QString& app, const QString& section);
    static bool SectionExists(const QString& app, const QString& section);
    // Names of the sections directly nested under `parent` ("" for the top level), as written.
    static QStringList ChildSections(const QString& app, const QString& parent = QString());

    // Several changes of one application's settings stored as one save, whole or not at all: the
    // file is read once, the changes are made to what was read (and what is read through it sees
    // them), and Save() writes the file; a save refused leaves the file as it was, and changes
    // never saved are dropped. The operations are those of the same name below.
    class Edit {
    public:
        explicit Edit(const QString& app);
        ~Edit();
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;

        QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
        QList<QPair<QString, QString>> GetAllSettings(const QString& section) const;
        void SaveSetting(const QString& section, const QString& key, const QString& value);
        void DeleteSetting(const QString& section, const QString& key);
        void DeleteSection(const QString& section);
        void Save();

    private:
        struct Impl;
        std::unique_ptr<Impl> m;
    };

    // A save the disk or the folder refused (full, read-only, no right to write there) raises
    // this error: 75, naming the file and the reason, with the older file left as it was. The
    // program tells it and goes on (IsSaveFailure recognises it).
    static VbError SaveFailure(const QString& path, const QString& reason);
    // Raises the error a save of `app`'s settings would meet now, saying the save cannot be made
    // ("No se puede guardar ..."), and writes nothing: for work that must not be done unless its
    // settings can follow it. Only what can be told before writing is checked (the file can be
    // read, its folder made and written, the file itself written): a disk that fills up is known
    // only when the save is made.
    static void CheckSave(const QString& app);
    static bool IsSaveFailure(const VbError& error);
    // Whether a refused save's file was there before it, and so still holds the settings saved
    // last; false when there was none yet (a first start).
    static bool KeptEarlierFile(const VbError& error);

    // The folder that holds the files: ~/.config/Velmora by default; tests set their own.
    static QString folder();
    static void setFolder(const QString& folder);  // "" goes back to the default
    static QString fileFor(const QString& app);
};
