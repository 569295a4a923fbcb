#pragma once

#include "db/engine/Connection.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace gui {

// While it lives, a statement that this thread runs and that waits on the
// database past `delayMs` shows a modal progress dialog with `caption` and
// a "Cancelar" button; the button, or Esc, cancels the statement
// (db::Connection::cancel), which then fails with ORA-01013. Events keep
// being processed while the statement waits, so the window repaints. Scopes
// nest: the inner one holds the wait while it lives.
class StatementProgress {
public:
    explicit StatementProgress(QWidget* parent, QString caption = QStringLiteral("Consultando o banco de dados..."),
                               int delayMs = 600);
    ~StatementProgress();
    StatementProgress(const StatementProgress&) = delete;
    StatementProgress& operator=(const StatementProgress&) = delete;

private:
    void waiting(db::Connection& conn, int elapsedMs);

    QPointer<QWidget> m_parent;
    QString m_caption;
    int m_delayMs;
    QPointer<QProgressDialog> m_dialog;
    db::Connection* m_waiting = nullptr;  // the connection of the statement shown
    db::Connection::WaitWatcher m_previous;
};

}  // namespace gui
