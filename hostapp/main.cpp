// velor-host: the reference host application. It opens (or creates, with
// demo data) the embedded database, hands its connection and parameters to
// the plug-in and offers the plug-in's features in menus.
#include "HostSession.h"
#include "server/ServerDatabase.h"
#include "HostWindow.h"
#include "PluginLibrary.h"

#include "db/dataset/Database.h"
#include "db/engine/DatabaseError.h"
#include "lang/QtTranslations.h"

#include "VelorVersion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace {

bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

QString defaultPluginPath()
{
    const QDir here(QCoreApplication::applicationDirPath());
    // Installed: the programs' private library folder; in the build tree:
    // the plug-in's own folder beside hostapp/.
    for (const QString& candidate :
         {QStringLiteral("libvelor_cargas.so"), QStringLiteral(VELOR_PLUGIN_DIR_FROM_BIN "/libvelor_cargas.so"),
          QStringLiteral("../plugin/libvelor_cargas.so"), QStringLiteral("velor_cargas.dll")})
        if (QFileInfo::exists(here.filePath(candidate)))
            return QDir::cleanPath(here.filePath(candidate));
    return QDir::cleanPath(here.filePath(QStringLiteral(VELOR_PLUGIN_DIR_FROM_BIN "/libvelor_cargas.so")));
}

// Wrong use of the command line: the problem and where the help is, exit 2.
int usageError(const QString& problem)
{
    std::fprintf(stderr, "velor-host: %s\nvelor-host --help mostra as opções\n", problem.toLocal8Bit().constData());
    return 2;
}

// A whole number within [low, high], or nullopt.
std::optional<long long> boundedNumber(const QString& text, long long low, long long high)
{
    bool ok = false;
    const long long n = text.trimmed().toLongLong(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

int fail(const QString& message, bool gui)
{
    std::fprintf(stderr, "velor-host: %s\n", message.toLocal8Bit().constData());
    if (gui)
        QMessageBox::critical(nullptr, QStringLiteral("Velor"), message);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The help and the version need no window: they are written without one.
    for (int i = 1; i < argc; ++i)
        for (const char* word : {"--help", "-h", "--help-all", "--version", "-v"})
            if (std::strcmp(argv[i], word) == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!displayAvailable()) {
        std::fputs("velor-host: não há tela disponível para abrir janelas.\n"
                   "Rode dentro de uma sessão gráfica, com xvfb-run, ou sem janelas com QT_QPA_PLATFORM=offscreen.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velor-host"));
    QApplication::setApplicationVersion(QStringLiteral(VELOR_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Velor"));
    // Qt's own texts (the parser's help and errors, dialog buttons) in
    // Portuguese from the start; --idioma switches them below.
    lang::useQtTranslations(1);

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Aplicação hospedeira de referência da biblioteca de cargas."));
    const QCommandLineOption helpOpt = cli.addHelpOption();
    const QCommandLineOption versionOpt = cli.addVersionOption();
    QCommandLineOption dbOpt(QStringLiteral("db"),
                             QStringLiteral("Pasta do banco de dados, ou endereço postgresql://usuario@servidor:porta/banco "
                                            "(senha em VELOR_DB_PASSWORD ou no arquivo .pgpass)."),
                             QStringLiteral("PASTA"));
    QCommandLineOption pluginOpt(QStringLiteral("biblioteca"), QStringLiteral("Caminho da biblioteca."), QStringLiteral("ARQUIVO"));
    QCommandLineOption companyOpt(QStringLiteral("empresa"), QStringLiteral("Empresa da sessão."), QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption langOpt(QStringLiteral("idioma"), QStringLiteral("1 português, 2 espanhol, 3 inglês."), QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption userOpt(QStringLiteral("usuario"), QStringLiteral("Usuário do banco."), QStringLiteral("NOME"), QStringLiteral("VELOR"));
    QCommandLineOption checkOpt(QStringLiteral("verificar"),
                                QStringLiteral("Carrega a biblioteca, sincroniza, encerra e sai (para suporte e testes)."));
    const QList<QCommandLineOption> valued{dbOpt, pluginOpt, companyOpt, langOpt, userOpt};
    cli.addOptions(valued);
    cli.addOption(checkOpt);
    if (!cli.parse(app.arguments()))
        return usageError(cli.errorText());
    if (cli.isSet(helpOpt)) {
        // The program by its name, not by the path it was started with.
        QString help = cli.helpText();
        help.replace(app.arguments().constFirst(), QStringLiteral("velor-host"));
        std::fputs(help.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (cli.isSet(versionOpt)) {
        std::printf("velor-host %s\n", VELOR_VERSION);
        return 0;
    }
    // One value per option: a second --db would silently change the database.
    for (const QCommandLineOption& o : valued)
        if (cli.values(o).size() > 1)
            return usageError(QStringLiteral("a opção --%1 foi dada mais de uma vez").arg(o.names().constFirst()));
    if (!cli.positionalArguments().isEmpty())
        return usageError(QStringLiteral("argumento inesperado: %1").arg(cli.positionalArguments().constFirst()));
    const std::optional<long long> company = boundedNumber(cli.value(companyOpt), 0, std::numeric_limits<int>::max());
    if (!company)
        return usageError(QStringLiteral("--empresa %1: informe o código da empresa, um número inteiro de 0 a %2")
                              .arg(cli.value(companyOpt))
                              .arg(std::numeric_limits<int>::max()));
    const std::optional<long long> language = boundedNumber(cli.value(langOpt), 1, 3);
    if (!language)
        return usageError(
            QStringLiteral("--idioma %1: informe 1 (português), 2 (espanhol) ou 3 (inglês)").arg(cli.value(langOpt)));
    lang::useQtTranslations(int(*language));

    const bool check = cli.isSet(checkOpt);
    const bool gui = !check;

    HostSettings s;
    if (cli.isSet(dbOpt) && cli.value(dbOpt).trimmed().isEmpty())
        return usageError(QStringLiteral("Informe a pasta do banco de dados em --db."));
    s.dbFolder = cli.isSet(dbOpt) ? cli.value(dbOpt)
                                  : QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                                        .filePath(QStringLiteral("demo-db"));
    if (!server::isServerUri(s.dbFolder))
        s.dbFolder = QDir(s.dbFolder).absolutePath();
    // A check looks at what is there: it creates nothing and shows nothing.
    s.createIfMissing = !check;
    s.pluginPath = cli.isSet(pluginOpt) ? cli.value(pluginOpt) : defaultPluginPath();
    s.company = int(*company);
    s.language = int(*language);
    s.user = cli.value(userOpt);
    s.password = qEnvironmentVariable("VELOR_DB_PASSWORD");
    // The database as messages name it: a password someone wrote into the
    // URI is never repeated, on the error output or in a dialog.
    const QString shownDb = db::maskUriPassword(s.dbFolder);

    HostSession session;
    try {
        std::unique_ptr<QProgressDialog> progress;
        session.open(s, [&](int pct) {
            if (!gui)
                return;
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(QStringLiteral("Criando o banco de demonstração..."),
                                                             QString(), 0, 100);
                progress->setMinimumDuration(0);
            }
            progress->setValue(pct);
        });
    } catch (const db::DatabaseError& e) {
        return fail(QStringLiteral("Não foi possível abrir o banco de dados em %1: %2").arg(shownDb, e.message()), gui);
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Não foi possível abrir o banco de dados em %1: %2")
                        .arg(shownDb, QString::fromUtf8(e.what())),
                    gui);
    }

    // The host's own database component, on its connection; its screens'
    // queries run through it.
    db::Database hostDatabase;
    hostDatabase.setDatabaseName(QStringLiteral("Data_Base"));
    hostDatabase.setHandle(session.handle());

    PluginLibrary plugin;
    if (!plugin.load(s.pluginPath))
        return fail(plugin.errorString(), gui);

    if (check) {
        // Failures go to the error output and the exit code, never to a
        // message box that nobody is there to close.
        QString error;
        try {
            session.writeHandOff(s);
            plugin.DBSync(nullptr, session.handle(), nullptr);
        } catch (const db::DatabaseError& e) {
            error = e.sql().isEmpty() ? e.message() : QStringLiteral("%1 (comando: %2)").arg(e.message(), e.sql());
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        plugin.unload();
        if (!error.isEmpty())
            return fail(QStringLiteral("Sincronização: %1").arg(error), false);
        std::printf("biblioteca %s carregada, sincronizada e encerrada; banco %s\n",
                    s.pluginPath.toLocal8Bit().constData(), shownDb.toLocal8Bit().constData());
        return 0;
    }
    HostWindow window(s, session, plugin);
    window.callPlugin(QStringLiteral("Sincronização"), [&] {
        session.writeHandOff(s);
        plugin.DBSync(nullptr, session.handle(), nullptr);
    });
    window.show();
    const int rc = app.exec();
    plugin.unload();
    return rc;
}
