/*
 * The constructor saves the connection's current wait watcher and, only when a GUI application
 * exists, installs one that calls waiting. The destructor puts the saved watcher back and deletes
 * any dialog it made, which is how scopes nest.
 */
#include "StatementProgress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>

namespace gui {

StatementProgress::StatementProgress(QWidget* parent, QString caption, int delayMs)
    : m_parent(parent), m_caption(std::move(caption)), m_delayMs(delayMs), m_previous(db::Connection::waitWatcher())
{
    // Without a window system there is nobody to show the dialog to.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        db::Connection::setWaitWatcher([this](db::Connection& conn, int elapsedMs) { waiting(conn, elapsedMs); });
}

StatementProgress::~StatementProgress()
{
    db::Connection::setWaitWatcher(m_previous);
    delete m_dialog.data();
}

void StatementProgress::waiting(db::Connection& conn, int elapsedMs)
{
    // The connection is recorded before the delay check, so a cancel always reaches the statement
    // that waited most recently.
    m_waiting = &conn;
    if (elapsedMs < m_delayMs)
        return;
    if (!m_dialog) {
        // A range of 0 to 0 makes the dialog a busy indicator rather than a percentage bar.
        m_dialog = new QProgressDialog(m_caption, QStringLiteral("Cancelar"), 0, 0, m_parent);
        m_dialog->setObjectName(QStringLiteral("StatementProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Aguarde"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        // With auto reset and auto close off, the repeated setValue(0) calls never close the
        // dialog.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        // The button and Esc (which closes the dialog) both cancel.
        const auto cancel = [this] {
            if (m_waiting)
                m_waiting->cancel();
        };
        // The dialog is the context object, so the connections go away when the dialog is deleted.
        QObject::connect(m_dialog.data(), &QProgressDialog::canceled, m_dialog.data(), cancel);
        QObject::connect(m_dialog.data(), &QDialog::rejected, m_dialog.data(), cancel);
        m_dialog->show();
    }
    m_dialog->setValue(0);
    // Each wait report lets at most 30 ms of events run.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
}

}  // namespace gui
