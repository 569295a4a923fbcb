#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <csignal>

// The named points where a long command's state on disk or on the server
// changes step by step (init moving its files in, an upgrade's steps, a
// restore copying its schemas). The tests of interrupted commands set
// VELOR_TEST_STOP_AT to one of them: the process then ends there at once,
// as a kill would end it, and the test runs the command again. Unset, the
// points cost one look-up each.
namespace embedded {

inline void stopPoint(const char* point)
{
    static const QByteArray chosen = qgetenv("VELOR_TEST_STOP_AT");
    if (!chosen.isEmpty() && chosen == point)
        std::raise(SIGKILL);
}

}  // namespace embedded
