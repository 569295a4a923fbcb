#pragma once

#include <QLibrary>
#include <QString>

// The plug-in as the host sees it: the library file and its entry points
// (the freight panel's is optional: a library without it still loads). Loading and resolving go through QLibrary, the one place where the
// host touches the operating system's library loader.
class PluginLibrary {
public:
    using DBSyncFn = void (*)(void*, void*, void*);
    using ConsultaFn = void (*)(void*, unsigned char);
    using PrintFn = void (*)(void*);
    using ExitFn = void (*)();

    // Loads the library and resolves every export; on failure returns false
    // and errorString() says why, in Portuguese.
    bool load(const QString& path);
    // Calls LibExit when it has not run yet and unloads the library.
    void unload();
    bool loaded() const { return m_lib.isLoaded(); }
    QString errorString() const { return m_error; }

    DBSyncFn DBSync = nullptr;
    ConsultaFn Ex_F_ConsultaCargasExpedidas = nullptr;
    ConsultaFn Ex_F_PainelFretes = nullptr;  // null when the library lacks it
    PrintFn ex_impressao_frete_ctrc_varzelo = nullptr;
    PrintFn ex_Impressao_Frete_CTRC_Tombelha = nullptr;
    ExitFn LibExit = nullptr;

    // Calls LibExit once.
    void exit();

private:
    QLibrary m_lib;
    QString m_error;
    bool m_exited = false;
};
