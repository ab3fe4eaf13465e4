// Simple forms of the database-opening procedures, in use until their complete versions land.

#include "AppInfo.h"
#include "DbConnection.h"
#include "ErrorPolicy.h"
#include "ModBD.h"
#include "Module1.h"
#include "Schema.h"
#include "SettingsStore.h"

#include <QFile>

namespace ModBD {

// Opens the database that the user's "BaseDeDatos" setting names, or VMDB2.mdb in the program
// folder when the setting is missing.
void AbrirConexion() {
    ProcGuard guard("ModBD.AbrirConexion");
    const QString def = Module1::RutaAplicacion + QStringLiteral("VMDB2.mdb");
    const QString path = SettingsStore::GetSetting(App::Title, Module1::SeccionUsuario, QStringLiteral("BaseDeDatos"), def);
    // Only the default path, when its file does not exist yet, is created through
    // Schema::CreateDatabase, and that path returns before ComprobarVersionBD. Any other missing
    // path goes to Open, which throws.
    if (path == def && !QFile::exists(def)) {
        Schema::CreateDatabase(Conexion(), def);
        return;
    }
    Conexion().Open(path);
    ComprobarVersionBD();
}

// These four procedures do nothing beyond entering their ProcGuard.
void ComprobarVersionBD() { ProcGuard guard("ModBD.ComprobarVersionBD"); }
void CompactarDB() { ProcGuard guard("ModBD.CompactarDB"); }
void ActualizarRegistroA1() { ProcGuard guard("ModBD.ActualizarRegistroA1"); }
void RehacerRegistro() { ProcGuard guard("ModBD.RehacerRegistro"); }

}  // namespace ModBD
