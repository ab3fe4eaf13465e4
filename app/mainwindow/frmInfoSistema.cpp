/*
 * Builds a dialog of value labels for the program's title and version, the operating system's
 * name, the kernel type and version with the CPU architecture, the Qt runtime version and the
 * database path. Every value is read once in the constructor and never refreshed. RutaBaseDeDatos
 * is static and needs no window.
 */
#include "frmInfoSistema.h"

#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

frmInfoSistema::frmInfoSistema(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInfoSistema"));
    setWindowTitle(QStringLiteral("Información del sistema"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Each value label gets an object name, lets the user select its text with the mouse, and
    // wraps long values such as a deep database path.
    auto value = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        return l;
    };
    lblSistema = value("lblSistema", QSysInfo::prettyProductName());
    // Joins the kernel type, a space, its version and the architecture in parentheses.
    lblNucleo = value("lblNucleo", QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(" (") +
                                       QSysInfo::currentCpuArchitecture() + QLatin1Char(')'));
    // qVersion reports the Qt library loaded at run time.
    lblQt = value("lblQt", QString::fromLatin1(qVersion()));
    lblBaseDeDatos = value("lblBaseDeDatos", RutaBaseDeDatos());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Programa:"), new QLabel(App::Title + QLatin1Char(' ') + App::VersionText(), this));
    form->addRow(QStringLiteral("Sistema operativo:"), lblSistema);
    form->addRow(QStringLiteral("Núcleo:"), lblNucleo);
    form->addRow(QStringLiteral("Versión de Qt:"), lblQt);
    form->addRow(QStringLiteral("Base de datos:"), lblBaseDeDatos);

    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setDefault(true);
    // Cerrar accepts; the close box rejects; either ends the dialog.
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCerrar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

QString frmInfoSistema::RutaBaseDeDatos() {
    // An open connection's path wins; otherwise the user's stored setting, defaulting to VMDB2.mdb
    // in the application folder, and the file's existence is not checked.
    if (Conexion().IsOpen()) return Conexion().Path();
    return SettingsStore::GetSetting(App::Title, Module1::session().SeccionUsuario, QStringLiteral("BaseDeDatos"),
                                     Module1::session().RutaAplicacion + QStringLiteral("VMDB2.mdb"));
}
