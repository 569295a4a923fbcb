#pragma once

// Pieces shared by the files of the server database; not part of its public
// contract.

#include <functional>

struct sqlite3;

namespace server {

class PgConnection;

// Copies every row of every table of an embedded database (but the logins,
// role passwords and hand-off rows, which the server keeps as its own
// roles and sessions) to the same tables on the server, replacing their
// rows, with COPY in text format. `progress` gets 0..100.
// `from` is the embedded database's handle.
void copyTables(sqlite3* from, PgConnection& to, const std::function<void(int)>& progress);

}  // namespace server
