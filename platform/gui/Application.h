#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <vector>

namespace gui {

// The framework's silent abort: raised after a validation warning has been
// shown, it ends the action and is never reported.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// A library's own application object. It runs on the host's GUI thread and
// on the process's Qt application (creating one when the host has none),
// owns the library's application forms, and receives every error that
// escapes an event handler of a library screen.
class LibraryApplication : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

    static LibraryApplication& instance();

    // Creates the process's Qt application when there is none (a host that
    // is not a Qt program). Returns false when no window system is usable.
    bool ensureWindow();
    bool hasWindow() const;

    // Where escaping errors go; by default the framework's error box.
    void setOnException(ExceptionHandler handler) { m_onException = std::move(handler); }
    bool hasExceptionHandler() const { return bool(m_onException); }
    void handleException(QObject* sender, const std::exception& error);

    // Runs an event handler: an error that escapes it goes to the exception
    // event, a silent abort ends it quietly. Returns false when it failed.
    bool guard(QObject* sender, const std::function<void()>& handler);

    // Application forms: owned here and freed at unload unless freed before.
    void addForm(QWidget* form);
    void freeForms();
    int formCount() const;

    // Lets waiting events run (repaints while a screen is being built).
    void processMessages();

private:
    LibraryApplication() = default;
    ExceptionHandler m_onException;
    std::vector<QPointer<QWidget>> m_forms;
};

// Shows the hourglass for its lifetime and restores the cursor on every exit path.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace gui
