#pragma once

#include "LibraryConfig.h"

#include "db/dataset/Database.h"
#include "lang/LanguageDispatcher.h"
#include "lang/Localizer.h"

#include <QObject>
#include <QStringList>

// The library's one non-visual module: the database component behind the
// alias "Data_Base", the language dispatcher and the grid suite's localizer.
class TDataModule_Library : public QObject {
public:
    // Creating the module runs DataModuleCreate. `config` supplies the
    // settings of a connection of its own.
    explicit TDataModule_Library(QObject* owner = nullptr,
                                 const core::LibraryConfig& config = core::LibraryConfig::load());
    ~TDataModule_Library() override;

    db::Database Database1;
    lang::LanguageDispatcher siLangDispatcher_Main;
    lang::Localizer cxLocalizer;

    // Loads "traducaodevexpress.ini" from the host's folder; an unreadable
    // file goes to the application's exception handling.
    void DataModuleCreate();
    // Prepares a session the component opened by itself: role, NLS
    // parameters, company. Never runs for an adopted handle.
    void Database1AfterConnect(db::Database& sender);
    void SetEmpresa(double Codigo);

    // Parameter list of Database1 before the host hands over its own.
    static QStringList designTimeParams(const core::LibraryConfig& config);
    // The translation file: "traducaodevexpress.ini" in the host's folder.
    QString translationFile() const;

private:
    QString m_rolePassword;
    QString m_hostFolder;
};

extern TDataModule_Library* DataModule_Library;
