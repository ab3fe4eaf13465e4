#pragma once
// Asks the maker's update server whether a newer version of an application is published. The
// server publishes one INI file, "soft/versiones.ini" under the update address; the application's
// section gives the published Major, Minor and Revision and the download address of each level.
// The file is read in memory (no temporary file).
//
// Every failure (no answer, an empty answer, an HTTP error, an answer without the application's
// section or its Major key, a number that does not read) is shown to the user in a message titled
// "Error" and answered as "no new version" (HayNuevaVer) or qr_error (CheckVer); no error leaves
// the class. Minor and Revision may be missing (they count as 0). A published version that is not newer than the
// given one is simply "nothing newer". A download path is kept only when it is an http or https
// address; anything else counts as no download path, except an address with a user name before
// its server, which is a failed check naming the server it leads to. An answer longer than 64 KB
// is a failed check too.
//
// While the file is fetched, a notice ("Comprobando si hay una nueva versión de ...") offers
// Cancelar (see EsperaCancelable): a check the user gives up there, or by closing a window of the
// program, shows nothing and answers as a failed one; Cancelada() tells it apart.

#include "ProfileIni.h"

#include <QString>

enum qr_ChkVer : qint32 {
    qr_Major = 3,
    qr_Minor = 2,
    qr_Revision = 1,
    qr_None = 0,
    qr_error = -1,
};

class cCheckVer {
public:
    // True when the published version is higher than the given one; reads DownloadPath.
    bool HayNuevaVer(const QString& Aplicacion, qint16 ActMajor, qint16 ActMinor, qint16 ActRevision);
    // The level of the published version against the given one; for a newer one DownloadPath
    // becomes that level's download address.
    qr_ChkVer CheckVer(const QString& Aplicacion, qint16 ActMajor, qint16 ActMinor, qint16 ActRevision);

    QString DownloadPath() const { return m_downloadPath; }
    // The last check was given up by the user (its answer was "no new version" or qr_error).
    bool Cancelada() const { return m_cancelada; }
    qint16 NewRevision() const { return m_newRevision; }
    qint16 NewMinor() const { return m_newMinor; }
    qint16 NewMajor() const { return m_newMajor; }

    // The versions file: the update server's address (a build setting) + "soft/versiones.ini".
    static QString DireccionVersiones();
    // Tests point the check at a server of their own and shorten the wait; "" and 0 put back the
    // build setting and the normal timeout.
    static void setDireccionBase(const QString& base);
    static void setTiempoMaximo(int milliseconds);

private:
    // Fetches the file and reads the three numbers; raises VbError on any failure.
    ProfileIni leerVersiones(const QString& aplicacion);

    qint16 m_newMajor = 0;
    qint16 m_newMinor = 0;
    qint16 m_newRevision = 0;
    QString m_downloadPath;
    QString m_downloadMinorPath;
    QString m_downloadMajorPath;
    QString m_downloadRevisionPath;
    bool m_cancelada = false;
};
