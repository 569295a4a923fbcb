#pragma once

#include "Commands.h"

class QCoreApplication;
class QString;

// What the graphical module (libvelor_cli_grafico.so) gives the program.
// The module holds the commands that need Qt's GUI, widgets, charts or
// print support or the CUPS spooler, so that every other command starts
// with Qt Core alone. Module and program come from the same build: the
// program refuses a module whose `version` is not its own.
struct GraphicalModule {
    const char* version;
    // The application object of `kind`, built on argc/argv (which must
    // outlive it). The GUI ones use the offscreen platform unless
    // QT_QPA_PLATFORM names another, since no command opens a window.
    QCoreApplication* (*createApplication)(int& argc, char** argv, CliApplication kind);
    // The module's command called `name`, or null when it has none.
    CliCommandFn (*command)(const QString& name);
};

// The module's one exported function, looked up by this name.
#define VELOR_GRAPHICAL_MODULE_ENTRY "velorGraphicalModule"
using GraphicalModuleEntry = const GraphicalModule* (*)();
