#pragma once

#include <QString>

#include <functional>

namespace server {

// Brings the server database `uri` (its login's password from
// VELOR_DB_PASSWORD, else libpq's files) from the layout it records to
// db::kServerLayoutVersion, keeping every row, in one transaction: a
// failure or a kill leaves it as it was. `progress` gets one line per step.
// A database of the current layout is left untouched; a newer one is
// refused. Throws std::runtime_error with a Portuguese message.
void upgradeServerDatabase(const QString& uri, const std::function<void(const QString&)>& progress);

}  // namespace server
