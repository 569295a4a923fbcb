#include "U_Library.h"

#include "core/SharedRoutines.h"
#include "core/U_Datamodule_Library.h"

#include "db/engine/DayCount.h"
#include "db/dataset/Query.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "lang/QtTranslations.h"
#include "consultation/U_ConsultaCargasExpedidas.h"
#include "errors/U_Erro.h"
#include "freight_print/U_Impressao_Frete_CTRC_Tombelha.h"
#include "freight_print/U_Impressao_Frete_CTRC_Varzelo.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "panel/U_PainelFretes.h"
#include "lookup/SharedLookups.h"
#include "services/Services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>

#include <cstdio>
#include <stdexcept>

namespace frame {

namespace {

LibraryState g_state = LibraryState::Unloaded;
bool g_gridSuiteStarted = false;
QString g_shortDateFormat = QStringLiteral("dd/mm/yyyy");

template <typename T>
void freeShared(T*& ref)
{
    T* obj = ref;
    ref = nullptr;
    delete obj;
}

// The shared dialogs are windows: they need the Qt application, which a
// host that is not a Qt program gets only at DBSync. Creating is idempotent.
void createSharedWindows()
{
    if (!gui::LibraryApplication::instance().hasWindow())
        return;
    lookup::createSharedLookups();
    lookup::createPesquisaGlobal5Report();
    if (!F_Erro)
        CreateF_Erro();
}

} // namespace

LibraryState libraryState()
{
    return g_state;
}

QString shortDateFormat()
{
    return g_shortDateFormat;
}

void LibraryStart()
{
    if (g_state != LibraryState::Unloaded)
        return;
    // Initialisation of the units: the service clients register their
    // contracts. Then the grid suite's deferred unit initialisation.
    registerServiceContracts();
    g_gridSuiteStarted = true;
    auto& app = gui::LibraryApplication::instance();
    createSharedWindows();
    DataModule_Library = new TDataModule_Library(&app);
    g_shortDateFormat = QStringLiteral("dd/mm/yyyy");
    g_state = LibraryState::Loaded;
}

QString LerParametrosSessao()
{
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral("select * from velor.velor_session where name like '*BDE*%' order by n_value"));
    q.open();
    QStringList lines;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines << name + u'=' + q.fieldByName(QStringLiteral("c_value")).asString();
    }
    QString text;
    for (const QString& l : lines)
        text += l + u'\n';
    q.sql().setText(QStringLiteral("delete velor.velor_session where name like '*BDE*%'"));
    q.execSQL();
    return text;
}

void DBSync(void*, void* Handle, void*)
{
    auto& app = gui::LibraryApplication::instance();
    app.ensureWindow();
    createSharedWindows();
    installErrorDialog();

    db::Database& d = DataModule_Library->Database1;
    d.closeDataSets();
    d.close();
    d.setHandle(Handle);
    const QString text = LerParametrosSessao();
    d.setHandle(nullptr);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    d.setParams(lines);
    d.setHandle(Handle);

    bool ok = false;
    int language = d.paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(ok ? language : 1);
    // Qt's own dialogs and buttons follow the session's language; a missing
    // catalogue leaves them in English, which is no reason to fail the sync.
    lang::useQtTranslations(ok ? language : 1);
    g_state = LibraryState::Synced;
}

void ExibirConsulta(QDialog* screen, bool Modal)
{
    const double server = DataHoraServidor();
    const double local = db::toDayCount(QDateTime::currentDateTime());
    if (!Modal) {
        screen->show();
        return;
    }
    if (server - 0.125 > local || server + 0.125 < local)
        gui::messageBox(gui::MessageKind::Warning,
                        QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    else
        screen->exec();
    delete screen;
}

void Ex_F_ConsultaCargasExpedidas(void*, bool Modal)
{
    // Each call makes a new screen, an application form of the library.
    auto* screen = new TF_ConsultaCargasExpedidas;
    gui::LibraryApplication::instance().addForm(screen);
    F_ConsultaCargasExpedidas = screen;
    LigarPainelNaConsulta(*screen);
    ExibirConsulta(screen, Modal);
}

void Ex_F_PainelFretes(void*, bool Modal)
{
    auto* screen = new TF_PainelFretes;
    gui::LibraryApplication::instance().addForm(screen);
    F_PainelFretes = screen;
    ExibirConsulta(screen, Modal);
}

namespace {
// The host passes a reference to its screen variable: a null reference, or
// a variable that holds no screen, is the host's error.
TF_Fretes_CTRC* const* freightScreenRef(void* FormRef)
{
    const auto ref = static_cast<TF_Fretes_CTRC* const*>(FormRef);
    if (!ref || !*ref)
        throw std::runtime_error("Referência à tela de fretes não informada.");
    return ref;
}
} // namespace

void ex_impressao_frete_ctrc_varzelo(void* FormRef)
{
    Impressao_Frete_CTRC_Varzelo(freightScreenRef(FormRef));
}

void ex_Impressao_Frete_CTRC_Tombelha(void* FormRef)
{
    Impressao_Frete_CTRC_Tombelha(freightScreenRef(FormRef));
}

void LibExit()
{
    lookup::freeSharedLookups();
    FreeF_Erro();
    freeShared(DataModule_Library);
    // The grid suite's deferred finalisation (dxFinalize).
    g_gridSuiteStarted = false;
    g_state = LibraryState::Closed;
}

void LibraryUnload()
{
    if (g_gridSuiteStarted)
        std::fputs("Need call dxFinalize before free library!\n", stderr);
    // The application object goes with what it still owns.
    if (QCoreApplication::instance()) {
        lookup::freePesquisaGlobal5Report();
        gui::LibraryApplication::instance().freeForms();
    }
    freeShared(DataModule_Library);
    g_state = LibraryState::Unloaded;
}

} // namespace frame
