/*
 * Sets Swiss German as the default locale before loading qtbase from Qt's translation directory;
 * the application owns the translator, which is deleted again when loading fails.
 */
#include "app/qtDeutsch.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool ladeQtDeutsch(QCoreApplication &app)
{
    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    QLocale::setDefault(swiss);
    auto *translator = new QTranslator(&app);
    // "qtbase_de" also answers for de_CH: QTranslator falls back from the country.
    if (!translator->load(swiss, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
