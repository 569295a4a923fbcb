#include "LanguageDispatcher.h"

#include <algorithm>

namespace lang {

void LanguageDispatcher::setActiveLanguage(int language)
{
    m_active = language;
    // Listeners are called on a copy, so a listener may subscribe or unsubscribe during the
    // notification.
    for (auto& [id, l] : std::vector(m_listeners))
        l(language);
}

int LanguageDispatcher::subscribe(Listener listener)
{
    m_listeners.emplace_back(m_nextId, std::move(listener));
    // Ids start at 1 and only grow, so a stale id never removes a newer listener.
    return m_nextId++;
}

void LanguageDispatcher::unsubscribe(int id)
{
    // An unknown id removes nothing.
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const auto& p) { return p.first == id; }),
                      m_listeners.end());
}

} // namespace lang
