#pragma once

#include <QString>

#include <functional>

// The upgrade in place of a server database made by an earlier build: from
// the layout the database records (velor_host.velor_layout_version()) to the
// one this build expects (db::kServerLayoutVersion), keeping every row.
namespace server {

// Brings the server database `uri` to the current layout in ONE transaction:
// each step from layout N to N+1 in turn, then the engine's built-ins of
// this build, which record the new layout. A failure leaves the database as
// it was. Runs as the owner of the system's objects (the URI's login must
// be it or a member of it, as the login that ran velor init is of the
// administrator role); the password is VELOR_DB_PASSWORD, else libpq's
// password files. `progress` gets one Portuguese line per step. A database
// already current is left untouched; one of a newer layout, or of a layout
// older than the first with an upgrade, is refused. Throws
// std::runtime_error with a Portuguese message.
void upgradeServerDatabase(const QString& uri, const std::function<void(const QString&)>& progress);

}  // namespace server
