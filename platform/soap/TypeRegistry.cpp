/*
 * Holds registered types in a list, and maps a namespace plus XML name key to every index
 * registered under it, in order. This lets several entries share one name: find returns the
 * earliest and findAll returns all. Registration throws once the registry is sealed.
 */
#include "soap/TypeRegistry.h"

#include <stdexcept>

namespace soap {

qsizetype TypeRegistry::registerType(TypeEntry entry)
{
    if (m_sealed)
        throw std::logic_error("type registry is sealed");
    const qsizetype index = m_types.size();
    // The key is taken before the entry is moved into the list.
    m_byXmlName[key(entry.nameSpace, entry.xmlName())].append(index);
    m_types.append(std::move(entry));
    return index;
}

void TypeRegistry::registerPropertyItemName(PropertyItemName entry)
{
    if (m_sealed)
        throw std::logic_error("type registry is sealed");
    m_itemNames.append(std::move(entry));
}

const TypeEntry *TypeRegistry::find(const QString &nameSpace, const QString &xmlName) const
{
    const auto it = m_byXmlName.constFind(key(nameSpace, xmlName));
    // A key only exists after an append, so its list is never empty; first() is the earliest
    // registration.
    return it == m_byXmlName.constEnd() ? nullptr : &m_types.at(it->first());
}

QList<const TypeEntry *> TypeRegistry::findAll(const QString &nameSpace,
                                               const QString &xmlName) const
{
    QList<const TypeEntry *> result;
    for (qsizetype index : m_byXmlName.value(key(nameSpace, xmlName)))
        result.append(&m_types.at(index));
    return result;
}

// A namespace never contains a line break, so the pair maps to one key.
QString TypeRegistry::key(const QString &nameSpace, const QString &xmlName)
{
    // ("urn:a", "T") gives the key "urn:a\nT".
    return nameSpace + QLatin1Char('\n') + xmlName;
}

TypeRegistry &typeRegistry()
{
    static TypeRegistry registry;
    return registry;
}

} // namespace soap
