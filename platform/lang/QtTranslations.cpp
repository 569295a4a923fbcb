#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace lang {

bool useQtTranslations(int language)
{
    // One catalogue at a time, owned by the application so that it lives as
    // long as the texts it translates.
    static QPointer<QTranslator> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == 3)
        return true;  // Qt's own language
    const QLocale locale(language == 2 ? QLocale::Spanish : QLocale::Portuguese,
                         language == 2 ? QLocale::Spain : QLocale::Brazil);
    auto* translator = new QTranslator(app);
    // "qtbase" first: the "qt" meta-catalogue also pulls modules that may
    // not be installed.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace lang
