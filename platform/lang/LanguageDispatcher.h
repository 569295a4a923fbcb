#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace lang {

// The run-time language switcher: a list of languages (1-based) and the
// active one. Screens subscribe to re-apply their texts when it changes.
class LanguageDispatcher {
public:
    explicit LanguageDispatcher(QStringList languages = {"Portuguese", "Spanish", "English"})
        : m_languages(std::move(languages))
    {
    }

    const QStringList& languages() const { return m_languages; }
    int activeLanguage() const { return m_active; }
    // Taken as given, without a range check; an unknown number keeps the
    // designed (Portuguese) texts.
    void setActiveLanguage(int language);

    using Listener = std::function<void(int language)>;
    int subscribe(Listener listener);
    void unsubscribe(int id);

private:
    QStringList m_languages;
    int m_active = 1;
    int m_nextId = 1;
    std::vector<std::pair<int, Listener>> m_listeners;
};

} // namespace lang
