#pragma once

#include <QObject>

#include <vector>

class QMenu;
class QWidget;

namespace lookup {

// Context menus whose commands answer their shortcut keys the way the
// framework's do: a key goes to the menu of the focused control, else of its
// nearest parent that has one, up to the window; a disabled command lets the
// key pass on. A key no menu takes reaches the control as usual.
class MenuKeys : public QObject {
public:
    explicit MenuKeys(QWidget* window);

    // Makes `menu` the context menu of `owner` (shown by a right click) and
    // its shortcuts active while the focus is in `owner` or inside it.
    void attach(QWidget* owner, QMenu* menu);

    // Starts listening to keys of the window and of every widget in it. Call
    // once the window's widgets exist.
    void listen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* menuOf(const QWidget* owner) const;

    QWidget* m_window;
    std::vector<std::pair<QWidget*, QMenu*>> m_menus;
};

} // namespace lookup
