/*
 * Builds the program's error values. Each error takes a number and a description, and falls back
 * to the Spanish text for that number when no description is given. It also records the procedure
 * stack through a provider that the program installs with setStackProvider. Every error raised
 * anywhere reads that one provider, and until it is set, errors carry an empty stack. The text for
 * what() is assembled once, when the error is constructed.
 */
#include "VbError.h"

namespace {
// A function-local static is built on its first call, so an error raised while other statics are
// still being initialised still finds a valid, empty provider.
std::function<QStringList()>& stackProvider() {
    static std::function<QStringList()> provider;
    return provider;
}
}  // namespace

// Only a null description is replaced by the standard text. An explicitly empty one is kept, and a
// number with no standard text leaves the description null.
VbError::VbError(qint32 number, const QString& description)
    : m_number(number), m_description(description.isNull() ? standardDescription(number) : description) {
    // An unset std::function tests false, so without a provider no call is made. The list is taken
    // here, at construction, while the raising procedures are still on the stack.
    if (stackProvider()) m_stack = stackProvider()();
    // Built once so that what() returns a pointer that stays valid as long as the error lives.
    // Number 53 with no description gives "53: No se ha encontrado el archivo", converted by
    // toStdString to UTF-8.
    m_what = (QString::number(m_number) + QStringLiteral(": ") + m_description).toStdString();
}

// Replaces any earlier provider. An empty function switches stack capture off again.
void VbError::setStackProvider(std::function<QStringList()> provider) { stackProvider() = std::move(provider); }

// The cases compare against the ErrNum constants, including the provider codes stored as negative
// 32-bit values, so a number raised from such a code matches directly.
QString VbError::standardDescription(qint32 number) {
    switch (number) {
        case ErrNum::InvalidCall:
            return QStringLiteral("Llamada a procedimiento o argumento no válido");
        case ErrNum::Overflow:
            return QStringLiteral("Desbordamiento");
        case ErrNum::OutOfMemory:
            return QStringLiteral("Memoria insuficiente");
        case ErrNum::SubscriptOutOfRange:
            return QStringLiteral("El subíndice está fuera del intervalo");
        case ErrNum::UserInterrupt:
            return QStringLiteral("Se ha producido una interrupción por el usuario");
        case ErrNum::TypeMismatch:
            return QStringLiteral("No coinciden los tipos");
        case ErrNum::FileNotFound:
            return QStringLiteral("No se ha encontrado el archivo");
        case ErrNum::FileAlreadyOpen:
            return QStringLiteral("El archivo ya está abierto");
        case ErrNum::FileExists:
            return QStringLiteral("El archivo ya existe");
        case ErrNum::DiskFull:
            return QStringLiteral("Disco lleno");
        case ErrNum::PermissionDenied:
            return QStringLiteral("Permiso denegado");
        case ErrNum::PathFileAccess:
            return QStringLiteral("Error de acceso a la ruta o el archivo");
        case ErrNum::PathNotFound:
            return QStringLiteral("No se ha encontrado la ruta de acceso");
        case ErrNum::InvalidFileFormat:
            return QStringLiteral("Formato de archivo no válido");
        case ErrNum::ObjectNotSet:
            return QStringLiteral("Variable de objeto o bloque With no establecido");
        case ErrNum::InvalidPropertyValue:
            return QStringLiteral("Valor de la propiedad no válido");
        case ErrNum::ComponentMissing:
            return QStringLiteral("La clase no acepta Automation o la interfaz esperada");
        case ErrNum::KeyInUse:
            return QStringLiteral("Esta clave ya está asociada a un elemento de esta colección");
        case ErrNum::NoCurrentRecord:
            return QStringLiteral(
                "BOF o EOF es True, o el registro actual se eliminó. La operación solicitada requiere un registro actual.");
        case ErrNum::DatabaseLocked:
            return QStringLiteral("No se pudo actualizar; bloqueado actualmente.");
        case ErrNum::DatabaseFull:
            return QStringLiteral("No hay suficiente espacio en el disco.");
        case ErrNum::DatabaseReadOnly:
            return QStringLiteral("No se puede actualizar. La base de datos es de sólo lectura.");
        case ErrNum::DatabaseDiskError:
            return QStringLiteral("Error de disco o de red.");
        case ErrNum::ItemNotFound:
            return QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o al ordinal pedido.");
        case ErrNum::ObjectClosed:
            return QStringLiteral("No se permite realizar la operación si el objeto está cerrado.");
        case ErrNum::ProviderMissing:
            return QStringLiteral("No se puede encontrar el proveedor. Es posible que no esté instalado correctamente.");
        case ErrNum::DateOutOfRange:
            return QStringLiteral("Se especificó una fecha fuera del intervalo de las propiedades MinDate y MaxDate");
        case ErrNum::ProviderError:
            return QStringLiteral("Error no especificado");
        case ErrNum::TableNotFound:
            return QStringLiteral("La tabla no existe.");
        case ErrNum::ColumnExists:
            return QStringLiteral("Ya existe una columna con ese nombre.");
        case ErrNum::TableExists:
            return QStringLiteral("Ya existe una tabla con ese nombre.");
        // Any number without a case gives a null string, which the constructor then keeps as the
        // description.
        default:
            return QString();
    }
}
