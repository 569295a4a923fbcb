/*
 * Builds the host's main window, whose menu actions reach the plug-in's entry points. Each call is
 * wrapped by callPlugin, so an exception becomes a message box and the window stays up. The
 * freight list is a host screen held in a QPointer, so at most one is open, and its print buttons
 * call the plug-in's print exports. Resync rewrites the hand-off rows before DBSync, and closing
 * the window runs the plug-in's exit.
 */
#include "HostWindow.h"

#include "F_Fretes_CTRC.h"

#include "db/engine/DatabaseError.h"

#include "VelorVersion.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

HostWindow::HostWindow(HostSettings settings, HostSession& session, PluginLibrary& plugin)
    : m_settings(std::move(settings)), m_session(session), m_plugin(plugin)
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Velor - Sistemas Corporativos"));
    resize(900, 600);

    QMenu* cargas = menuBar()->addMenu(QStringLiteral("&Cargas"));
    QAction* modal = cargas->addAction(QStringLiteral("Consulta de cargas &expedidas..."));
    modal->setObjectName(QStringLiteral("actConsultaModal"));
    connect(modal, &QAction::triggered, this, [this] { openConsultation(true); });
    QAction* modeless = cargas->addAction(QStringLiteral("Consulta de cargas expedidas (&janela livre)"));
    modeless->setObjectName(QStringLiteral("actConsultaLivre"));
    connect(modeless, &QAction::triggered, this, [this] { openConsultation(false); });
    cargas->addSeparator();
    QAction* panel = cargas->addAction(QStringLiteral("&Painel de fretes..."));
    panel->setObjectName(QStringLiteral("actPainelFretes"));
    // Disabled when the library lacks the optional export, so the lambda below is never run with a
    // null pointer.
    panel->setEnabled(m_plugin.Ex_F_PainelFretes != nullptr);
    connect(panel, &QAction::triggered, this, [this] {
        callPlugin(QStringLiteral("Painel de fretes"), [&] { m_plugin.Ex_F_PainelFretes(nullptr, 1); });
    });

    QMenu* fretes = menuBar()->addMenu(QStringLiteral("&Fretes"));
    QAction* ctrc = fretes->addAction(QStringLiteral("&Conhecimentos de transporte rodoviário..."));
    ctrc->setObjectName(QStringLiteral("actFretes"));
    connect(ctrc, &QAction::triggered, this, [this] { openFreightList(); });

    QMenu* sistema = menuBar()->addMenu(QStringLiteral("&Sistema"));
    QAction* sync = sistema->addAction(QStringLiteral("&Reenviar parâmetros à biblioteca"));
    connect(sync, &QAction::triggered, this, [this] { resync(); });
    QAction* about = sistema->addAction(QStringLiteral("&Sobre o Velor..."));
    about->setObjectName(QStringLiteral("actSobre"));
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("Sobre o Velor"),
                           QStringLiteral("Velor Cargas %1\n\nAplicação hospedeira de referência da biblioteca de "
                                          "cargas (%2).")
                               .arg(QStringLiteral(VELOR_VERSION), m_settings.pluginPath));
    });
    sistema->addSeparator();
    QAction* quit = sistema->addAction(QStringLiteral("Sai&r"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // maskUriPassword keeps a password written into a server URI out of the status bar.
    auto* info = new QLabel(QStringLiteral("Banco: %1   Usuário: %2   Empresa: %3")
                                .arg(db::maskUriPassword(m_settings.dbFolder), m_settings.user)
                                .arg(m_settings.company));
    statusBar()->addWidget(info);
    auto* center = new QLabel(QStringLiteral("Escolha uma função nos menus."));
    center->setAlignment(Qt::AlignCenter);
    setCentralWidget(center);
}

bool HostWindow::callPlugin(const QString& what, const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const db::DatabaseError& e) {
        QMessageBox::critical(this, what,
                              QStringLiteral("%1\n\nComando: %2").arg(e.message(), e.sql().left(2000)));
    } catch (const std::exception& e) {
        QMessageBox::critical(this, what, QString::fromUtf8(e.what()));
    }
    // Reached only after an error was shown; anything these two clauses do not catch propagates to
    // the caller.
    return false;
}

void HostWindow::openConsultation(bool modal)
{
    callPlugin(QStringLiteral("Consulta de cargas expedidas"),
               [&] { m_plugin.Ex_F_ConsultaCargasExpedidas(nullptr, modal ? 1 : 0); });
}

void HostWindow::openFreightList()
{
    // The QPointer turns null once WA_DeleteOnClose deletes a closed screen, so a closed list is
    // rebuilt. An open one is only restored and brought to the front, even when it was minimized.
    if (m_fretes) {
        m_fretes->showNormal();
        m_fretes->raise();
        m_fretes->activateWindow();
        return;
    }
    callPlugin(QStringLiteral("Conhecimentos de transporte"), [&] {
        auto* screen = new host::TF_Fretes_CTRC_Tela(this);
        // Parented to the main window, so it is deleted with it, yet shown as a separate top-level
        // window.
        screen->setWindowFlag(Qt::Window);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // The print buttons hand the screen's variable to the plug-in.
        screen->setPrintRequests(
            [this](TF_Fretes_CTRC** ref) { m_plugin.ex_impressao_frete_ctrc_varzelo(ref); },
            [this](TF_Fretes_CTRC** ref) { m_plugin.ex_Impressao_Frete_CTRC_Tombelha(ref); });
        // Stored only after construction succeeded; if the constructor throws, callPlugin reports
        // it and m_fretes stays null.
        m_fretes = screen;
        screen->show();
    });
}

void HostWindow::resync()
{
    callPlugin(QStringLiteral("Parâmetros"), [&] {
        // The hand-off rows are written before DBSync so the plug-in reads the current settings.
        m_session.writeHandOff(m_settings);
        m_plugin.DBSync(nullptr, m_session.handle(), nullptr);
    });
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    callPlugin(QStringLiteral("Encerramento"), [&] { m_plugin.exit(); });
    // The close goes ahead even when exit failed. PluginLibrary::exit runs LibExit only once, so
    // the unload after the event loop does not repeat it.
    event->accept();
}
