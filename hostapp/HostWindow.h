#pragma once

#include "HostSession.h"
#include "PluginLibrary.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

namespace host {
class TF_Fretes_CTRC_Tela;
}

// The reference host's main window: the plug-in's features in menus.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(HostSettings settings, HostSession& session, PluginLibrary& plugin);

    // Runs a call into the plug-in; an error that comes back is shown, never fatal.
    bool callPlugin(const QString& what, const std::function<void()>& call);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openConsultation(bool modal);
    void openFreightList();
    void resync();

    HostSettings m_settings;
    HostSession& m_session;
    PluginLibrary& m_plugin;
    QPointer<host::TF_Fretes_CTRC_Tela> m_fretes;
};
