#pragma once

#include <QList>
#include <QString>

#include <functional>

class QObject;

// The texts of a screen in the languages of siLangDispatcher_Main: each
// screen keeps a small table of its components' texts, and the switcher
// applies the column of the active language. Portuguese is the designed text.
namespace forms {

struct Text {
    QString pt, es, en;
    // Text for a language number (1 Portuguese, 2 Spanish, 3 English); any
    // other number, or a missing translation, gives the Portuguese text.
    const QString& in(int language) const;
};

enum class TextProperty {
    Caption,  // button and label text, menu item text, or a window's title
    Hint,     // tool tip
};

struct ComponentText {
    QString component;  // objectName; empty: the screen itself
    TextProperty property;
    Text text;
};

// Sets each listed component's text (found by objectName among `screen`,
// its children and its actions). A component that does not exist is skipped.
void applyTexts(QObject* screen, const QList<ComponentText>& table, int language);

// The active language of siLangDispatcher_Main; 1 while there is no module.
int currentLanguage();

// Runs `apply` now with the current language and again whenever the
// language changes, as long as `owner` lives. Without a module only the
// first call happens.
void followLanguage(QObject* owner, std::function<void(int language)> apply);

} // namespace forms
