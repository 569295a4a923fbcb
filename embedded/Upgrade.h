#pragma once

#include <QString>

#include <functional>

namespace embedded {

// Brings the database folder `folder`, opened as user/password (the login
// checked as for any opening), from the layout it records to
// kEmbeddedLayoutVersion (embedded/Layout.h), keeping every row. First a backup archive of it
// (as velor backup writes) beside the folder, named PASTA.estrutura-N.velorbkp
// after the layout it holds; then the steps from N to N+1, each with the
// new number in one transaction over every schema file, so that a stop
// leaves the folder at a layout it records and the next call goes on from
// there. `progress` gets one line per step. A folder of the current layout
// is left untouched; a newer one is refused. Throws std::runtime_error or
// db::DatabaseError with a Portuguese message.
void upgradeDatabase(const QString& folder, const QString& user, const QString& password,
                     const std::function<void(const QString&)>& progress);

}  // namespace embedded
