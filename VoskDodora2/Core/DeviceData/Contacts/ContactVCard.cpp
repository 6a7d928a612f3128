/*
 * Reads and edits the attributes of a contact's vCard. An entry and its custom label are two
 * separate attributes tied together only by a shared group name, so reading looks the label up by
 * group and writing gives each custom-labelled entry a group of its own. Replacing entries first
 * removes the old ones, with the labels nothing else uses, then appends the new ones. Attribute
 * and group names are compared without regard to case throughout.
 */
#include "Core/DeviceData/Contacts/ContactVCard.h"

#include "Core/DeviceData/Contacts/ContactLabel.h"

#include <QSet>

namespace vosk::ContactVCard {

namespace {

const char* const customLabelName = "X-ABLABEL";

// A null on either side is never a match, so two attributes that both lack a group do not count as
// being in the same one.
bool sameName(const char* one, const char* other)
{
    return one && other && g_ascii_strcasecmp(one, other) == 0;
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8 ? utf8 : "");
}

// The list walked here belongs to the attribute and is not freed; the strings returned are copies.
QStringList values(EVCardAttribute* attribute)
{
    QStringList list;
    for (GList* value = e_vcard_attribute_get_values(attribute); value; value = value->next)
        list.append(text(static_cast<const char*>(value->data)));
    return list;
}

// Every TYPE value, also those written as one comma-separated list.
QStringList types(EVCardAttribute* attribute)
{
    QStringList list;
    for (GList* type = e_vcard_attribute_get_param(attribute, EVC_TYPE); type; type = type->next)
        list.append(text(static_cast<const char*>(type->data)).split(QLatin1Char(','), Qt::SkipEmptyParts));
    return list;
}

// The first custom label in the group, or null. The pointer belongs to the card and is good only
// until that attribute is removed.
EVCardAttribute* customLabelAttribute(EVCard* card, const char* group)
{
    for (GList* item = e_vcard_get_attributes(card); item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (sameName(e_vcard_attribute_get_name(attribute), customLabelName)
            && sameName(e_vcard_attribute_get_group(attribute), group))
            return attribute;
    }
    return nullptr;
}

std::optional<QString> customLabel(EVCard* card, const char* group)
{
    if (!group)
        return std::nullopt;
    EVCardAttribute* label = customLabelAttribute(card, group);
    if (!label)
        return std::nullopt;
    // A label attribute without values gives an empty string here, not none.
    return values(label).value(0);
}

// Post office box, extended address, street, locality, region, postal code
// and country, the parts that are there, on one line.
QString postalAddressLine(const QStringList& parts)
{
    QStringList lines;
    for (const QString& part : parts) {
        // A part can itself hold line breaks, so each of its lines is a piece of its own. The
        // parts "a\n b", "" and "c" become "a, b, c": blank pieces leave no stray comma.
        for (const QString& line : part.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
    }
    return lines.join(QStringLiteral(", "));
}

QSet<QString> groupsInUse(EVCard* card)
{
    QSet<QString> groups;
    for (GList* item = e_vcard_get_attributes(card); item; item = item->next) {
        // Lower case, because unusedGroup looks for its lower-case candidates in this set by exact
        // match.
        if (const char* group = e_vcard_attribute_get_group(static_cast<EVCardAttribute*>(item->data)))
            groups.insert(text(group).toLower());
    }
    return groups;
}

// With item1 and ITEM2 in use the answer is item3. The loop ends because a card has only so many
// groups.
QByteArray unusedGroup(EVCard* card)
{
    const QSet<QString> inUse = groupsInUse(card);
    for (int number = 1;; ++number) {
        const QString group = QStringLiteral("item%1").arg(number);
        if (!inUse.contains(group))
            return group.toUtf8();
    }
}

// Entries of any kind count, not just the one being removed; the custom label itself does not.
bool groupHasEntries(EVCard* card, const QByteArray& group)
{
    for (GList* item = e_vcard_get_attributes(card); item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (sameName(e_vcard_attribute_get_group(attribute), group.constData())
            && !sameName(e_vcard_attribute_get_name(attribute), customLabelName))
            return true;
    }
    return false;
}

// Removes every entry of the kind and the custom labels left without an entry.
void removeEntries(EVCard* card, const char* attributeName)
{
    // The attributes are gathered before any is removed, since a removal would free the list node
    // the loop stands on. The group names are copied because they go away with their attributes.
    QList<QByteArray> groups;
    QList<EVCardAttribute*> removed;
    for (GList* item = e_vcard_get_attributes(card); item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (!sameName(e_vcard_attribute_get_name(attribute), attributeName))
            continue;
        removed.append(attribute);
        if (const char* group = e_vcard_attribute_get_group(attribute))
            groups.append(QByteArray(group));
    }
    for (EVCardAttribute* attribute : removed)
        e_vcard_remove_attribute(card, attribute);
    // This runs after the removals, so that groupHasEntries sees only what stays. If item1 held a
    // phone number and its label, the label goes too; if an e-mail address shares item1, it stays.
    for (const QByteArray& group : groups) {
        if (groupHasEntries(card, group))
            continue;
        if (EVCardAttribute* label = customLabelAttribute(card, group.constData()))
            e_vcard_remove_attribute(card, label);
    }
}

// A well-known word such as "work" becomes a TYPE and needs no group. A text such as "Boat" puts
// the entry in a fresh group, say item1, with a second attribute in item1 holding "Boat". Once
// appended, that group counts as used, so the next custom label gets item2. The card takes
// ownership of the attributes appended.
void appendEntry(EVCard* card, const char* attributeName, const ContactRecord::Labeled& entry)
{
    const ContactLabel label = ContactLabel::fromWord(entry.label);
    const QByteArray group = label.custom ? unusedGroup(card) : QByteArray();
    EVCardAttribute* attribute = e_vcard_attribute_new(label.custom ? group.constData() : nullptr, attributeName);
    if (label.type)
        e_vcard_attribute_add_param_with_value(attribute, e_vcard_attribute_param_new(EVC_TYPE),
                                               label.type->toUtf8().constData());
    e_vcard_append_attribute_with_value(card, attribute, entry.value.toUtf8().constData());
    if (label.custom)
        e_vcard_append_attribute_with_value(card, e_vcard_attribute_new(group.constData(), customLabelName),
                                            label.custom->toUtf8().constData());
}

} // namespace

// Only for fields whose value is a string: e_contact_get then returns a newly allocated one, freed
// here after copying, while other kinds of field return other types.
QString stringField(EContact* contact, EContactField field)
{
    gchar* value = static_cast<gchar*>(e_contact_get(contact, field));
    QString string = text(value);
    g_free(value);
    return string;
}

std::vector<ContactRecord::Labeled> entries(EVCard* card, const char* attributeName)
{
    const bool isPostalAddress = sameName(attributeName, EVC_ADR);
    std::vector<ContactRecord::Labeled> list;
    for (GList* item = e_vcard_get_attributes(card); item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (!sameName(e_vcard_attribute_get_name(attribute), attributeName))
            continue;
        // A postal address spreads over several values, which are joined; for other kinds only the
        // first value counts. An entry without values is still listed, with an empty value.
        const QStringList parts = values(attribute);
        ContactRecord::Labeled entry;
        entry.label = ContactLabel::shown(types(attribute), customLabel(card, e_vcard_attribute_get_group(attribute)));
        entry.value = isPostalAddress ? postalAddressLine(parts) : parts.value(0);
        list.push_back(std::move(entry));
    }
    return list;
}

void replaceEntries(EVCard* card, const char* attributeName, const std::vector<ContactRecord::Labeled>& entries)
{
    // Removal must come first, or it would take the new entries as well. An empty list therefore
    // just clears the kind.
    removeEntries(card, attributeName);
    for (const ContactRecord::Labeled& entry : entries)
        appendEntry(card, attributeName, entry);
}

std::optional<QString> value(EVCard* card, const char* attributeName)
{
    EVCardAttribute* attribute = e_vcard_get_attribute(card, attributeName);
    if (!attribute)
        return std::nullopt;
    // None means that the attribute is absent; one that is there without a value gives an empty
    // string.
    return values(attribute).value(0);
}

void setValue(EVCard* card, const char* attributeName, const QString& newValue)
{
    // Appending never replaces, so the old value has to go before the new one is added.
    e_vcard_remove_attributes(card, nullptr, attributeName);
    e_vcard_append_attribute_with_value(card, e_vcard_attribute_new(nullptr, attributeName),
                                        newValue.toUtf8().constData());
}

} // namespace vosk::ContactVCard
