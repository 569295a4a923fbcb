/*
 * Applies a screen's per-language text tables to the Qt objects named in them, and keeps a screen
 * in step with the module's language dispatcher. Rows are found by objectName, and Text::in picks
 * each row's column. Each text then goes to a caption or tool tip setter chosen by the target's
 * type. followLanguage reruns a callback on each language switch until its owner is destroyed.
 */
#include "ScreenTexts.h"

#include "core/U_Datamodule_Library.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace forms {

const QString& Text::in(int language) const
{
    // Language 2 with an empty Spanish text falls through to Portuguese, as does any number other
    // than 2 or 3.
    if (language == 2 && !es.isEmpty())
        return es;
    if (language == 3 && !en.isEmpty())
        return en;
    return pt;
}

namespace {

QObject* findComponent(QObject* screen, const QString& name)
{
    // An empty name, or the screen's own name, means the screen itself; otherwise findChild
    // searches all descendants recursively, actions included.
    if (name.isEmpty() || screen->objectName() == name)
        return screen;
    return screen->findChild<QObject*>(name);
}

void setCaption(QObject* target, const QString& text)
{
    // Buttons and menus are widgets too, so they are tried before the widget fallback, which would
    // set a window title instead.
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
    else if (auto* action = qobject_cast<QAction*>(target))
        action->setText(text);
    else if (auto* menu = qobject_cast<QMenu*>(target))
        menu->setTitle(text);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setWindowTitle(text);
}

void setHint(QObject* target, const QString& text)
{
    if (auto* action = qobject_cast<QAction*>(target))
        action->setToolTip(text);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setToolTip(text);
}

} // namespace

void applyTexts(QObject* screen, const QList<ComponentText>& table, int language)
{
    if (!screen)
        return;
    for (const ComponentText& row : table) {
        QObject* target = findComponent(screen, row.component);
        if (!target)
            continue;
        const QString& text = row.text.in(language);
        if (row.property == TextProperty::Caption)
            setCaption(target, text);
        else
            setHint(target, text);
    }
}

int currentLanguage()
{
    return DataModule_Library ? DataModule_Library->siLangDispatcher_Main.activeLanguage() : 1;
}

void followLanguage(QObject* owner, std::function<void(int language)> apply)
{
    apply(currentLanguage());
    if (!DataModule_Library || !owner)
        return;
    QPointer<TDataModule_Library> module(DataModule_Library);
    const int id = module->siLangDispatcher_Main.subscribe(apply);
    // The module may go first (LibExit frees it last, tests in any order).
    QObject::connect(owner, &QObject::destroyed, module.data(), [module, id] {
        if (module)
            module->siLangDispatcher_Main.unsubscribe(id);
    });
}

} // namespace forms
