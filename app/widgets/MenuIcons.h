#pragma once
// The main window's pictures, drawn once at start: the 16 x 16 images of its menus and toolbar, by
// key, and the program's icon.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace MenuIcons {
// The image for a key of the main window's image list ("copia", "salir", ...); a blank image for
// an unknown key.
QPixmap Image(const QString& key);
QIcon ProgramIcon();
// The desktop theme's icon of that name; without one, the style's standard picture, except for
// "document-print", which gets the printer of the "listados" image (the styles have no printer).
QIcon Tema(const QString& themeName, int standardPixmap);
}  // namespace MenuIcons
