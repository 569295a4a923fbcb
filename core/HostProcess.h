#pragma once

#include <QString>

// Facts about the process that loaded the library. The only place with
// operating-system calls of the frame.
namespace core {

// Folder of the host's executable (the process's, not the library's).
QString hostExecutableDir();

} // namespace core
