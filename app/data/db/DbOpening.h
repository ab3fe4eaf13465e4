#pragma once
// The opening and closing of a connection of the program (DbConnection: Open, CreateAndOpen,
// BloquearArchivo, Close): the engine's handle opened on the file and handed to the connection
// (DbConnection::Adoptar), the checks before anything is written into an existing file (one of
// ours, sound, of a version this program knows), the settings of the program's connection, the
// note of a normal close (CierreLimpio), and the handle opened again for writing once a file
// opened for reading only can be written (Reabrir). Also what is known of the file opened, or of
// the one the last opening refused, and the words of a file refused at its opening. (The names of
// accounts and concepts are put in their stored form after the opening, as an upgrade:
// ModBD::ComprobarNombres.)
//
// Each connection has one, which runs its statements through the connection's own interface.
// What it holds: the file open (Path, empty while the file is being opened and once closed) and
// which file that is to the system (Reabrir opens no other put in its place), and what the last
// opening found; the connection holds its handle, its statements and whether the file is damaged.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class DbConnection;
class QFileInfo;

class DbOpening {
public:
    explicit DbOpening(DbConnection& db) : m_db(db) {}
    DbOpening(const DbOpening&) = delete;
    DbOpening& operator=(const DbOpening&) = delete;

    // As DbConnection's Open (`create` false) and CreateAndOpen's opening of the file it made.
    void Open(const QString& path, bool create);
    // Makes the file `path` (readable by its owner only) and opens it; a file there is error 58.
    void Create(const QString& path);
    // As DbConnection::BloquearArchivo.
    bool Lock(const QString& path);
    // Opens the file again for reading and writing when the engine opened it for reading only and
    // it can now be written; true when the connection now has the new handle.
    bool Reabrir();
    void Close();

    QString Path() const { return m_path; }
    qint64 VersionNueva() const { return m_versionNueva; }
    bool BloqueoAbandonado() const { return m_bloqueoAbandonado; }
    bool ComprobadoEntero() const { return m_comprobadoEntero; }
    bool NombresPendientes() const { return m_nombresPendientes; }
    void MarcarNombresPendientes(bool pendientes) { m_nombresPendientes = pendientes; }
    void ArchivoDeTrabajo() { m_archivoDeTrabajo = true; }

    // The checks of a path that Open makes before it touches anything: a path given, a file there,
    // and a regular file (a link to one counts). Error ProviderError with the reason otherwise.
    static void ComprobarRuta(const QString& path);
    // Why a file was refused, as the user reads it.
    static QString TextoFalta(const QString& path);
    static QString TextoNoVelmora(const QString& path);
    static QString TextoVersionNueva(const QString& path, qint64 version);
    // A file whose version row holds a text or binary value (`valor`, as TextoMensaje shows it).
    static QString TextoVersionIlegible(const QString& path, const QString& valor);
    // A file of an earlier build whose indexes or names must be put up to date, yet cannot be written
    // (on a read-only disk, or without the permission, as the system answers now).
    static QString TextoSoloLectura(const QString& path);

private:
    // Opens the handle on the file and hands it to the connection; returns the file's absolute path.
    QString openHandle(const QFileInfo& file, bool create);
    static QPair<quint64, quint64> identidad(const QString& path);
    static QList<QByteArray> ajustes();
    void checkFile(const QString& ruta);
    void clearStaleJournal(const QString& ruta);

    DbConnection& m_db;
    QString m_path;
    QPair<quint64, quint64> m_archivo;  // the opened file's device and number (Reabrir)
    qint64 m_versionNueva = 0;
    bool m_nombresPendientes = false;
    bool m_comprobadoEntero = false;
    bool m_bloqueoAbandonado = false;
    bool m_archivoDeTrabajo = false;
};
