// The graphical module's entry: the application objects the drawing
// commands need and the commands themselves.
#include "GraphicalModule.h"

#include "GraphicalCommands.h"
#include "VelorVersion.h"

#include <QApplication>
#include <QGuiApplication>
#include <QString>

namespace {

QCoreApplication* createApplication(int& argc, char** argv, CliApplication kind)
{
    // Offscreen is set only for Gui and Widgets, and only when the variable is unset, so a
    // platform named in the environment is kept.
    if (kind != CliApplication::Core && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    switch (kind) {
    case CliApplication::Widgets:
        return new QApplication(argc, argv);
    case CliApplication::Gui:
        return new QGuiApplication(argc, argv);
    case CliApplication::Core:
        break;
    }
    return new QCoreApplication(argc, argv);
}

// Maps a name to one of the three drawing commands. Any other name gives null, and the program
// then has no such command here.
CliCommandFn command(const QString& name)
{
    const struct {
        const char* name;
        CliCommandFn run;
    } commands[] = {
        {"imprimir", cmdImprimir},
        {"painel", cmdPainel},
        {"impressoras", cmdImpressoras},
    };
    for (const auto& c : commands)
        if (name == QLatin1String(c.name))
            return c.run;
    return nullptr;
}

// The version is this build's, which the loader compares with its own before using the functions.
const GraphicalModule kModule{VELOR_VERSION, createApplication, command};

}  // namespace

// extern "C" keeps the name unmangled, so a lookup by VELOR_GRAPHICAL_MODULE_ENTRY finds it.
extern "C" Q_DECL_EXPORT const GraphicalModule* velorGraphicalModule()
{
    return &kModule;
}
