#include "MenuKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace lookup {

namespace {

// The key of an event as a menu shortcut: the keypad's Enter counts as Enter.
QKeyCombination shortcutKey(const QKeyEvent& e)
{
    Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    Qt::Key key = Qt::Key(e.key());
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    return QKeyCombination(mods, key);
}

} // namespace

MenuKeys::MenuKeys(QWidget* window) : QObject(window), m_window(window) {}

void MenuKeys::attach(QWidget* owner, QMenu* menu)
{
    m_menus.emplace_back(owner, menu);
    // The keys are dispatched here; Qt's own shortcut map must not see them
    // too, or one key could run a command twice.
    for (QAction* a : menu->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, menu,
            [owner, menu](const QPoint& pos) { menu->popup(owner->mapToGlobal(pos)); });
}

void MenuKeys::listen()
{
    m_window->installEventFilter(this);
    for (QWidget* w : m_window->findChildren<QWidget*>())
        if (!qobject_cast<QMenu*>(w))
            w->installEventFilter(this);
}

QMenu* MenuKeys::menuOf(const QWidget* owner) const
{
    for (const auto& [w, menu] : m_menus)
        if (w == owner)
            return menu;
    return nullptr;
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const QKeySequence key(shortcutKey(*static_cast<QKeyEvent*>(event)));
    for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
        if (QMenu* menu = menuOf(w))
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isEnabled() && a->shortcut() == key) {
                    a->trigger();
                    return true;
                }
        if (w == m_window)
            break;
    }
    return false;
}

} // namespace lookup
