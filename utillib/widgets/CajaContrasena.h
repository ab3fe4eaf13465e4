#pragma once
// CajaContrasena: how every box that takes a password shows it. Each typed character shows as "*",
// whatever the desktop style would draw (Fusion draws a dot), so the login prompts, the user
// dialog and the confirmation look alike and as the user was told they would.

class QLineEdit;

namespace CajaContrasena {

// Hides the box's text behind one "*" per character.
void Preparar(QLineEdit* caja);

}  // namespace CajaContrasena
