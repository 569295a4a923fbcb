#pragma once

#include <QString>

struct GraphicalModule;

// The graphical module as the program found it: `module` when it loaded,
// else null with `error`, the Portuguese reason naming the file.
struct LoadedGraphicalModule {
    const GraphicalModule* module = nullptr;
    QString error;
};

// Loads the graphical module once per process and keeps it loaded to the
// end. It is looked for only in the program's own fixed place, the private
// library folder named relative to the program's real file (the same
// relative place in the build tree as installed): never in the current
// folder nor in a path taken from the environment, since a library is code.
// Needs no application object.
const LoadedGraphicalModule& loadGraphicalModule();
