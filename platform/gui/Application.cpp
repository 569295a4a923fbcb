#include "Application.h"

#include "Dialogs.h"

#include <QApplication>
#include <QGuiApplication>

namespace gui {

LibraryApplication& LibraryApplication::instance()
{
    // Made at the first call (the library's start) and destroyed when the
    // library is unloaded, after the unload step that frees what it owns.
    static LibraryApplication app;
    return app;
}

bool LibraryApplication::hasWindow() const
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool LibraryApplication::ensureWindow()
{
    if (QCoreApplication::instance())
        return hasWindow();
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a display Qt would abort the whole host process.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
#endif
    static int argc = 1;
    static char name[] = "velor_cargas";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // the process's; it outlives the library's objects
    return true;
}

void LibraryApplication::handleException(QObject* sender, const std::exception& error)
{
    if (dynamic_cast<const SilentAbort*>(&error))
        return;
    if (m_onException) {
        try {
            m_onException(sender, error);
            return;
        } catch (const SilentAbort&) {
            return;
        } catch (const std::exception& inner) {
            // The handler itself failed: the framework's box shows that error.
            messageBox(MessageKind::Error, QString::fromUtf8(inner.what()));
            return;
        }
    }
    messageBox(MessageKind::Error, QString::fromUtf8(error.what()));
}

bool LibraryApplication::guard(QObject* sender, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& e) {
        handleException(sender, e);
        return false;
    }
}

void LibraryApplication::addForm(QWidget* form)
{
    m_forms.emplace_back(form);
}

void LibraryApplication::freeForms()
{
    auto forms = std::move(m_forms);
    m_forms.clear();
    for (auto& f : forms)
        delete f.data();
}

int LibraryApplication::formCount() const
{
    int n = 0;
    for (const auto& f : m_forms)
        n += f ? 1 : 0;
    return n;
}

void LibraryApplication::processMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

HourglassCursor::HourglassCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_set = true;
    }
}

HourglassCursor::~HourglassCursor()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace gui
