#pragma once

#include "C_Global_Form5.h"

#include <QChar>

class QAction;
class QMenu;
class QToolButton;

// The base of the library's screens: "&Sair" and Esc close the screen (a
// modal one with the result Cancel), and Enter moves on as Tab does. The
// screen sees every character key before the focused control (key preview).
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Character keys of the whole screen, before the active control sees
    // them. Setting `Key` to a null character swallows the key. The base
    // handles Enter; a derived screen calls it before its own work.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_SairClick();
    virtual void Sair1Click();

    void applyLanguage(int language) override;

    // The control that has the focus within the screen, or the screen itself.
    QWidget* activeControl() const;

protected:
    // Key preview over the screen's own widgets (see watchKeys).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Runs a handler of this screen with errors routed to the error dialog.
    bool guarded(const std::function<void()>& handler);

private:
    // Filters the events of `widget` and of its descendants; a widget added
    // to a watched one is watched in turn.
    void watchKeys(QWidget* widget);
};
