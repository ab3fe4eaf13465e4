#pragma once
// ModBD: the import of the first generation's database. The data of "VMDB.mdb", the Jet file of
// the program's first generation, replace the data of the open database (concepts, concept lines,
// fiscal years, budgets, old users, entries and periodic entries); accounts stay. The copy is one
// transaction with bound values: a row the database refuses or a value that does not convert
// leaves every table as it was, and the user is told why. The rest of the module is
// data/program/ModBD.h.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DbConnection;
class LegacySource;

namespace ModBD {

// Asks which account the imported entries go to: true and its name when one was confirmed.
using ElegirCuenta = std::function<bool(QString& cuenta)>;
// Opens the old file (by default with libmdb); raises a VbError that says why it cannot.
using AbrirOrigen = std::function<std::unique_ptr<LegacySource>(const QString& ruta)>;

// An old user the import brings to the program's users: the name, and the password as the old
// table keeps it (its hash or, in a file the import did not write, the old password itself).
struct UsuarioImportado {
    QString nombre;
    QString clave;
};

// Looks for "VMDB.mdb" in the program folder, else lets the user point at it, asks for
// confirmation and imports it. True when the data were replaced. The old users join the
// program's users, kept in its settings: settings that cannot take them refuse the import before
// anything is replaced; settings refused after it (a disk turned read-only meanwhile) are said to
// be so, and the users are offered again at once, and at the next call, without a new import.
bool ImportarDatosVMDB(const ElegirCuenta& elegir, const AbrirOrigen& abrir = {});
// The import of the file at `ruta`: the account's explanation and choice, the progress window
// and the copy. True when copied; false when no account was chosen or the copy was refused.
// `usuarios`, when given, receives the old users to join the program's (CopiarTablas).
bool ImportarTablas(const QString& ruta, const ElegirCuenta& elegir, const AbrirOrigen& abrir = {},
                    QList<UsuarioImportado>* usuarios = nullptr);
// The copy itself, in one transaction with the default data: every imported entry and periodic
// entry is booked to `cuenta`. `paso` is told k before each of the 14 steps (a delete or a copy
// of one table) and 15 at the end. The old users must be able to join the program's users (its
// settings can be saved). Raises a VbError with a Spanish description when refused; nothing has
// changed then. `usuariosPorIncorporar`, when given, receives the old users that are not users of
// the program yet, read in the copy's transaction: once it has committed, nothing of the import
// reads the database again, and nothing of it waits for another program's lock.
void CopiarTablas(DbConnection& db, LegacySource& origen, const QString& cuenta, const std::function<void(int)>& paso = {},
                  QList<UsuarioImportado>* usuariosPorIncorporar = nullptr);
// The note every imported concept, entry and periodic entry gets.
inline const QString NotaImportacion = QStringLiteral("Importado de la Versión 1.1 de Velmora");

}  // namespace ModBD
