#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Remotable-type registry of the SOAP runtime stand-in: every data contract
// that a service exchanges, under the XML namespace and name it has on the
// wire. The registry keeps every entry, also several entries with one
// namespace and XML name (from different units or classes).
namespace soap {

enum class TypeKind { Class, Array, Enumeration, String };

// Multi-reference option of a class: how the runtime serialises shared
// instances. Every registered class uses the runtime's default.
enum class MultiReference { Default, Single, Multiple };

struct TypeEntry {
    TypeKind kind = TypeKind::Class;
    QString unit; // the client unit that registered the type
    QString nameSpace;
    QString registeredName; // the type's own name, unique within its unit
    QString externalName;   // XML name when it differs from the own name; else empty
    QString arrayItemName;  // arrays: the XML name of the items; else empty
    bool scalar = false;    // classes only
    MultiReference multiReference = MultiReference::Default;

    QString xmlName() const { return externalName.isEmpty() ? registeredName : externalName; }
};

// "ArrayItemName" of an array-typed property of a registered class: the
// element name that the property's items carry.
struct PropertyItemName {
    QString unit;
    QString className; // registered name of the owning class
    QString property;
    QString itemName;
};

// Registration after seal() throws std::logic_error.
class TypeRegistry {
public:
    // Adds one entry; returns its position.
    qsizetype registerType(TypeEntry entry);
    void registerPropertyItemName(PropertyItemName entry);

    void seal() { m_sealed = true; }
    bool sealed() const { return m_sealed; }

    // First entry registered under nameSpace and xmlName; nullptr when none.
    const TypeEntry *find(const QString &nameSpace, const QString &xmlName) const;
    // Every entry under nameSpace and xmlName, in registration order.
    QList<const TypeEntry *> findAll(const QString &nameSpace, const QString &xmlName) const;

    const QList<TypeEntry> &types() const { return m_types; }
    const QList<PropertyItemName> &propertyItemNames() const { return m_itemNames; }

private:
    static QString key(const QString &nameSpace, const QString &xmlName);

    QList<TypeEntry> m_types;
    QHash<QString, QList<qsizetype>> m_byXmlName;
    QList<PropertyItemName> m_itemNames;
    bool m_sealed = false;
};

// The process-wide registry that the service client units fill at library start.
TypeRegistry &typeRegistry();

} // namespace soap
