#pragma once

// Pieces shared by the files of the server database; not part of its public
// contract.

#include <functional>

namespace db {
class Connection;
}

namespace server {

class PgConnection;

// Copies every row of every table of an embedded database (but the logins,
// role passwords and hand-off rows, which the server keeps as its own
// roles and sessions) to the same tables on the server, replacing their
// rows, with COPY in text format. `progress` gets 0..100.
void copyTables(db::Connection& from, PgConnection& to, const std::function<void(int)>& progress);

} // namespace server
