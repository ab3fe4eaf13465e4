#pragma once
// One person's contact data, written as a vCard text file (".vcf"), version 2.1 unless the caller
// names another. Values are escaped as the vCard format requires, so no value can end its line or
// start another property: "\" and ";" (and "," from version 3.0 on) take a backslash; a line break
// is written as quoted-printable "=0D=0A" in a 2.1 card and as "\n" from 3.0 on. A birth date or a
// gender that was never set is left out. The file is written in the Windows "ANSI" code page.
//
// Reading a card is not provided: Leer tells the user so.

#include <QDate>
#include <QString>
#include <QStringList>

enum SexoEnum : qint32 {
    Femenino = 1,
    Masculino = 2,
};

class cVcard {
public:
    QString Apellidos;
    QString NombreMostrado;
    QString SobreNombre;
    QString Organizacion;
    QString Departamento;
    QString Puesto;
    QString Notas;
    QString TelefonoNegocio;
    QString Telefono;
    QString Movil;
    QString FaxNegocio;
    QString Fax;
    QString PrimerNombre;
    QString SegundoNombre;
    QString Titulo;
    QString DireccionNegocio;
    QString OficinaNegocio;
    QString CiudadNegocio;
    QString EstadoNegocio;
    QString CPostalNegocio;
    QString PaisNegocio;
    QString Direccion;
    QString Ciudad;
    QString Estado;
    QString CPostal;
    QString Pais;
    qint32 Sexo = 0;  // a SexoEnum value; 0 when not set (any value is kept)
    QString Url;
    QString UrlNegocio;
    QDate FNacimiento;  // null when not set
    QStringList Email;  // the first one is the preferred address

    // Shows "Función en desarrollo"; reads nothing.
    void Leer(const QString& Ruta);
    // Writes the card to `Ruta` (created, or replaced whole). A path that cannot be written raises
    // VbError; an existing file is then left as it was.
    void Guardar(const QString& Ruta, const QString& FormatoVersion = QStringLiteral("2.1")) const;
    // The card's bytes as Guardar writes them.
    QByteArray Texto(const QString& FormatoVersion = QStringLiteral("2.1")) const;
};
