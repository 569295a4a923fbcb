/*
 * Loads the plug-in with QLibrary and fills the entry-point members. Five exports are required and
 * are resolved from a table that writes through each member's address; Ex_F_PainelFretes may be
 * missing and then stays null. exit and unload keep LibExit to a single call per load.
 */
#include "PluginLibrary.h"

#include <QFileInfo>

bool PluginLibrary::load(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("Biblioteca não encontrada: %1").arg(path);
        return false;
    }
    m_lib.setFileName(path);
    m_lib.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!m_lib.load()) {
        m_error = QStringLiteral("Não foi possível carregar a biblioteca %1: %2").arg(path, m_lib.errorString());
        return false;
    }
    struct Entry {
        const char* name;
        QFunctionPointer* target;
    };
    const Entry entries[] = {
        {"DBSync", reinterpret_cast<QFunctionPointer*>(&DBSync)},
        {"Ex_F_ConsultaCargasExpedidas", reinterpret_cast<QFunctionPointer*>(&Ex_F_ConsultaCargasExpedidas)},
        {"ex_impressao_frete_ctrc_varzelo", reinterpret_cast<QFunctionPointer*>(&ex_impressao_frete_ctrc_varzelo)},
        {"ex_Impressao_Frete_CTRC_Tombelha", reinterpret_cast<QFunctionPointer*>(&ex_Impressao_Frete_CTRC_Tombelha)},
        {"LibExit", reinterpret_cast<QFunctionPointer*>(&LibExit)},
    };
    for (const Entry& e : entries) {
        *e.target = m_lib.resolve(e.name);
        // A missing required export unloads the library again and reports that export's name.
        if (!*e.target) {
            m_error = QStringLiteral("A biblioteca %1 não exporta a função %2.").arg(path, QString::fromLatin1(e.name));
            m_lib.unload();
            return false;
        }
    }
    Ex_F_PainelFretes = reinterpret_cast<ConsultaFn>(m_lib.resolve("Ex_F_PainelFretes"));
    // Reset on each successful load, so a reloaded library gets its own LibExit call.
    m_exited = false;
    return true;
}

void PluginLibrary::exit()
{
    if (m_lib.isLoaded() && !m_exited && LibExit) {
        m_exited = true;
        LibExit();
    }
}

void PluginLibrary::unload()
{
    // exit comes first, so LibExit runs while the library is still loaded.
    exit();
    if (m_lib.isLoaded())
        m_lib.unload();
}
