#include "CajaContrasena.h"

#include <QLineEdit>

namespace CajaContrasena {

void Preparar(QLineEdit* caja) {
    caja->setEchoMode(QLineEdit::Password);
    // The style's password character, 42 being "*"; the box keeps the desktop style otherwise.
    caja->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

}  // namespace CajaContrasena
