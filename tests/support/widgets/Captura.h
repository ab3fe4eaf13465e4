#pragma once
// With VELMORA_CAPTURAS naming a folder, a test saves a picture of a window there, to be looked at
// as a user would see it.

#include <QDir>
#include <QString>
#include <QWidget>

inline void GuardarCaptura(QWidget* ventana, const char* nombre) {
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    ventana->grab().save(carpeta + QLatin1Char('/') + QLatin1String(nombre));
}
