#include "GraphicalModuleLoader.h"

#include "GraphicalModule.h"
#include "VelorVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <dlfcn.h>

namespace {

// dlerror()'s text after its leading "FILE: ", which the message names already.
QString loaderReason(const QString& file)
{
    const char* text = dlerror();
    QString reason = text ? QString::fromLocal8Bit(text) : QStringLiteral("erro desconhecido");
    const QString prefix = file + QStringLiteral(": ");
    if (reason.startsWith(prefix))
        reason.remove(0, prefix.size());
    return reason;
}

LoadedGraphicalModule load()
{
    LoadedGraphicalModule loaded;
    // The kernel's link to the running program, with symbolic links
    // resolved, so that a link to the program finds the program's module.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty()) {
        loaded.error = QStringLiteral(u"não foi possível carregar o módulo gráfico: o caminho do programa não pôde "
                                      u"ser lido em /proc/self/exe");
        return loaded;
    }
    const QString file = QDir::cleanPath(QFileInfo(program).absolutePath()
                                         + QStringLiteral("/" VELOR_GRAPHICAL_MODULE_FROM_BIN));
    const auto fail = [&](const QString& reason) {
        loaded.error = QStringLiteral(u"não foi possível carregar o módulo gráfico %1: %2").arg(file, reason);
        return loaded;
    };
    if (!QFileInfo::exists(file))
        return fail(QStringLiteral(u"o arquivo não existe"));
    // Never closed: the application object and the command's objects come
    // from its code and live to the end of the process.
    void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return fail(loaderReason(file));
    const auto entry = reinterpret_cast<GraphicalModuleEntry>(dlsym(handle, VELOR_GRAPHICAL_MODULE_ENTRY));
    if (!entry)
        return fail(QStringLiteral(u"o arquivo não exporta " VELOR_GRAPHICAL_MODULE_ENTRY));
    const GraphicalModule* module = entry();
    if (!module || !module->version || std::strcmp(module->version, VELOR_VERSION) != 0)
        return fail(QStringLiteral(u"o módulo é da versão %1, e o programa da %2")
                        .arg(QString::fromUtf8(module && module->version ? module->version : "?"),
                             QStringLiteral(VELOR_VERSION)));
    loaded.module = module;
    return loaded;
}

}  // namespace

const LoadedGraphicalModule& loadGraphicalModule()
{
    static const LoadedGraphicalModule loaded = load();
    return loaded;
}
