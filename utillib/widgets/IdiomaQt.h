#pragma once
// Qt's own words and forms in Spanish, whatever language the machine is set to: the texts of its
// standard buttons and dialogs (its Spanish translations), and Spanish as the locale its widgets
// read, so that the file dialogs name the kinds of files in Spanish (shared-mime-info's
// descriptions follow that locale). Each program calls it once its application object exists.

namespace IdiomaQt {
void Instalar();
}
