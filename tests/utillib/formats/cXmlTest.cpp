#include "cXml.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

TEST(XmlTest, SavingOnlyBeginsADocument) {
    QTemporaryDir dir;
    cXml xml;
    EXPECT_EQ(xml.Archivo(), QString());
    const QString path = dir.filePath("export.xml");
    xml.setArchivo(path);
    EXPECT_EQ(xml.Archivo(), path);

    QVariant objeto(QStringLiteral("no se lee"));
    EXPECT_EQ(xml.Guardar(objeto), nullptr);
    EXPECT_TRUE(xml.Escrito().startsWith("<?xml version=\"1.0\""));
    EXPECT_FALSE(xml.Escrito().contains("no se lee"));
    EXPECT_EQ(objeto.toString(), QStringLiteral("no se lee"));
    EXPECT_FALSE(QFile::exists(path));  // nothing reaches the file
    // The same writer serves a second save.
    EXPECT_EQ(xml.Guardar(objeto), nullptr);
    EXPECT_EQ(xml.Escrito().count("<?xml"), 2);
}
