#pragma once

// The large demo on the server the benches measure, made once: a database
// an earlier run made is used as it is.

#include "embedded/EmbeddedDatabase.h"
#include "server/ServerDatabase.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <stdexcept>

namespace bench {

inline void ensureServerDatabase(const QString& uri, int loads, const embedded::DemoOptions& options)
{
    QElapsedTimer timer;
    timer.start();
    try {
        server::createDatabase(uri, loads, options);
        std::printf("server database built in %lld ms\n", static_cast<long long>(timer.elapsed()));
    } catch (const std::runtime_error& e) {
        if (!QString::fromUtf8(e.what()).contains("Nada foi alterado"))
            throw;
        std::printf("server database already made\n");
    }
}

} // namespace bench
