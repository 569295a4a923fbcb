// velor-host: the reference host application. It opens (or creates, with
// demo data) the embedded database, hands its connection and parameters to
// the plug-in and offers the plug-in's features in menus.
#include "HostSession.h"
#include "server/ServerDatabase.h"
#include "HostWindow.h"
#include "PluginLibrary.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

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
    for (const QString& candidate : {QStringLiteral("libvelor_cargas.so"), QStringLiteral("../plugin/libvelor_cargas.so"),
                                     QStringLiteral("../lib/libvelor_cargas.so"), QStringLiteral("velor_cargas.dll")})
        if (QFileInfo::exists(here.filePath(candidate)))
            return QDir::cleanPath(here.filePath(candidate));
    return here.filePath(QStringLiteral("libvelor_cargas.so"));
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
    if (!displayAvailable()) {
        std::fputs("velor-host: não há tela disponível para abrir janelas.\n"
                   "Rode dentro de uma sessão gráfica, com xvfb-run, ou sem janelas com QT_QPA_PLATFORM=offscreen.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velor"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Aplicação hospedeira de referência da biblioteca de cargas."));
    cli.addHelpOption();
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
    cli.addOptions({dbOpt, pluginOpt, companyOpt, langOpt, userOpt, checkOpt});
    cli.process(app);

    const bool check = cli.isSet(checkOpt);
    const bool gui = !check;

    HostSettings s;
    if (cli.isSet(dbOpt) && cli.value(dbOpt).trimmed().isEmpty())
        return fail(QStringLiteral("Informe a pasta do banco de dados em --db."), gui);
    s.dbFolder = cli.isSet(dbOpt) ? cli.value(dbOpt)
                                  : QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                                        .filePath(QStringLiteral("demo-db"));
    if (!server::isServerUri(s.dbFolder))
        s.dbFolder = QDir(s.dbFolder).absolutePath();
    // A check looks at what is there: it creates nothing and shows nothing.
    s.createIfMissing = !check;
    s.pluginPath = cli.isSet(pluginOpt) ? cli.value(pluginOpt) : defaultPluginPath();
    s.company = cli.value(companyOpt).toInt();
    s.language = cli.value(langOpt).toInt();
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
