#pragma once
// The opening and closing of the program's connection, for DbConnection (Open, CreateAndOpen,
// BloquearArchivo, Close): the engine's handle, opened on the file and set up as the program's
// connection is (extended result codes, the wait for another program's lock, the wide sum(), its
// pragmas); the checks before anything is written into an existing file (one of ours, sound, of a
// version this program knows); the note of a normal close (CierreLimpio). Also the words of a file
// refused at its opening. (The names of accounts and concepts are put in their stored form after
// the opening, as an upgrade: ModBD::ComprobarNombres.)

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class DbConnection;
class QFileInfo;

class DbOpening {
public:
    static void Open(DbConnection& db, const QString& path, bool create);
    // Makes the file `path` (readable by its owner only) and opens it; a file there is error 58.
    static void Create(DbConnection& db, const QString& path);
    static bool Lock(DbConnection& db, const QString& path);
    // Opens the file again for reading and writing when the engine opened it for reading only and
    // it can now be written; true when the connection now has the new handle.
    static bool Reabrir(DbConnection& db);
    static void Close(DbConnection& db);

    static void ComprobarRuta(const QString& path);
    static QString TextoFalta(const QString& path);
    static QString TextoNoVelmora(const QString& path);
    static QString TextoVersionNueva(const QString& path, qint64 version);
    static QString TextoVersionIlegible(const QString& path, const QString& valor);
    static QString TextoSoloLectura(const QString& path);

private:
    static void openHandle(DbConnection& db, const QFileInfo& file, bool create);
    static QPair<quint64, quint64> identidad(const QString& path);
    static QList<QByteArray> ajustes();
    static void checkFile(DbConnection& db);
    static void clearStaleJournal(DbConnection& db);
};
