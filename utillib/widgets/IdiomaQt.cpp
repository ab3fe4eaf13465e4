#include "IdiomaQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace IdiomaQt {

void Instalar() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // The translator lives as long as the application object.
    auto* qtSpanish = new QTranslator(QCoreApplication::instance());
    if (qtSpanish->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtSpanish);
    else delete qtSpanish;
}

}  // namespace IdiomaQt
