#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lang {

bool useQtTranslations(int language)
{
    // One catalogue at a time, a child of the application so that it lives
    // as long as the texts it translates. Found by name, not kept in a
    // static: the host and the plug-in each hold a copy of this code.
    const QString name = QStringLiteral("velorQtTranslations");
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    for (QTranslator* old : app->findChildren<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (language == 3)
        return true;  // Qt's own language
    const QLocale locale(language == 2 ? QLocale::Spanish : QLocale::Portuguese,
                         language == 2 ? QLocale::Spain : QLocale::Brazil);
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    // "qtbase" rather than the "qt" meta-catalogue, which also pulls modules
    // that may not be installed.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace lang
