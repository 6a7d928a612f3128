/*
 * Turns project text into a map of objects and back-references for lookup, then offers queries and
 * edits on it. parse moves each object out of the parsed tree into the ordered m_objects, and
 * m_index holds a pointer to each of them by identifier. Lookups go through m_index, while scans
 * that need ascending identifiers walk m_objects, so add and remove must change both together. The
 * PbxFields functions work on one object's dictionary and know nothing of the project around it.
 */
#include "Core/XcodeProjects/ProjectFile/PbxProject.h"

#include <QRandomGenerator>

namespace vosk {

namespace {

const QString objectsKey = QStringLiteral("objects");
using PbxFields::isaKey;

} // namespace

PbxProject PbxProject::parse(const QByteArray& text)
{
    PbxParser parser(text);
    PbxValue top = parser.parse();
    PbxValue::Dictionary* members = top.dictionary();
    if (!members)
        throw PbxSyntaxError(QStringLiteral("The project file could not be parsed: it is not a dictionary."));
    const auto objects = members->find(objectsKey);
    if (objects == members->end() || !objects->second.dictionary())
        throw PbxSyntaxError(QStringLiteral("The project file could not be parsed: it has no objects."));
    PbxProject project;
    // The fields are moved out of the tree, so its "objects" entry holds only emptied dictionaries
    // afterwards. A single object that is not a dictionary, or whose "isa" is not a text, rejects
    // the whole file.
    for (auto& [id, object] : *objects->second.dictionary()) {
        PbxValue::Dictionary* fields = object.dictionary();
        if (!fields || !PbxFields::textIn(*fields, isaKey))
            throw PbxSyntaxError(QStringLiteral("The project file could not be parsed: object %1 has no kind.").arg(id));
        // The dictionary is sorted as the objects are: each goes at the end.
        project.m_objects.emplace_hint(project.m_objects.end(), id, std::move(*fields));
    }
    project.m_index.reserve(project.m_objects.size());
    // Filled only once all objects are in place. Map nodes keep their address through later
    // inserts and when the map is moved, so these pointers stay good in the returned project.
    for (auto& [id, object] : project.m_objects)
        project.m_index.emplace(id, &object);
    // m_top is left without "objects"; the writer puts that key back when it writes.
    members->erase(objects);
    project.m_top = std::move(*members);
    // The comment spans are offsets into exactly these bytes, so text and spans have to be kept
    // together.
    project.m_text = text;
    project.m_commentsInOrder = parser.takeComments();
    return project;
}

const PbxProject::Object* PbxProject::object(const QString& id) const
{
    const auto found = m_index.find(id);
    return found == m_index.end() ? nullptr : found->second;
}

PbxProject::Object* PbxProject::object(const QString& id)
{
    const auto found = m_index.find(id);
    return found == m_index.end() ? nullptr : found->second;
}

QString PbxProject::isa(const QString& id) const
{
    const Object* found = object(id);
    const QString* kind = found ? PbxFields::textIn(*found, isaKey) : nullptr;
    return kind ? *kind : QString();
}

QStringList PbxProject::idsOfKind(const QString& isa) const
{
    QStringList ids;
    for (const auto& [id, object] : m_objects) {
        if (const QString* kind = PbxFields::textIn(object, isaKey); kind && *kind == isa)
            ids.append(id);
    }
    return ids;
}

std::optional<QString> PbxProject::rootObjectID() const
{
    const auto found = m_top.find(QStringLiteral("rootObject"));
    // A root identifier that names no object counts as none, so a returned identifier can be
    // looked up at once.
    if (found == m_top.end() || !found->second.text() || !object(*found->second.text()))
        return std::nullopt;
    return *found->second.text();
}

PbxProject::Object* PbxProject::rootObject()
{
    const std::optional<QString> id = rootObjectID();
    return id && isa(*id) == QStringLiteral("PBXProject") ? object(*id) : nullptr;
}

const PbxProject::Object* PbxProject::rootObject() const
{
    const std::optional<QString> id = rootObjectID();
    return id && isa(*id) == QStringLiteral("PBXProject") ? object(*id) : nullptr;
}

QString PbxProject::add(Object fields)
{
    const QString id = newID();
    // newID has made sure the identifier is free, so the emplace inserts, and the index gets the
    // address of the stored object, not of the argument.
    m_index.emplace(id, &m_objects.emplace(id, std::move(fields)).first->second);
    return id;
}

void PbxProject::remove(const QString& id)
{
    // Unknown identifiers are ignored. Texts in other objects that name this identifier stay; the
    // caller has to take them out.
    m_index.erase(id);
    m_objects.erase(id);
}

std::optional<QString> PbxProject::readComment(const QString& id) const
{
    // The first call builds the table, even on a const project; later calls only look up.
    if (!m_commentByText) {
        // The first comment after a text is its own.
        m_commentByText.emplace();
        for (const auto& [text, span] : m_commentsInOrder) {
            if (!m_commentByText->contains(text))
                m_commentByText->insert(text, span);
        }
    }
    const auto found = m_commentByText->constFind(id);
    if (found == m_commentByText->constEnd())
        return std::nullopt;
    return QString::fromUtf8(m_text.constData() + found->start, found->length);
}

QString PbxProject::newID() const
{
    while (true) {
        QString id;
        // Three 32-bit numbers, each padded to 8 hex digits, make 24 characters: 0x1A2B becomes
        // "00001A2B".
        for (int part = 0; part < 3; ++part)
            id += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')).toUpper();
        if (m_index.find(id) == m_index.end())
            return id;
    }
}

namespace PbxFields {

std::optional<QString> text(const PbxProject::Object& object, const QString& key)
{
    const QString* found = textIn(object, key);
    return found ? std::optional(*found) : std::nullopt;
}

const QString* textIn(const PbxProject::Object& object, const QString& key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : found->second.text();
}

QStringList texts(const PbxProject::Object& object, const QString& key)
{
    QStringList values;
    const auto found = object.find(key);
    if (found == object.end() || !found->second.array())
        return values;
    for (const PbxValue& item : *found->second.array()) {
        // Items that are not texts are skipped, so the result can be shorter than the list.
        if (item.text())
            values.append(*item.text());
    }
    return values;
}

void setText(PbxProject::Object& object, const QString& key, const QString& value)
{
    object.insert_or_assign(key, PbxValue(value));
}

void setTexts(PbxProject::Object& object, const QString& key, const QStringList& values)
{
    object.insert_or_assign(key, PbxValue(values));
}

void append(PbxProject::Object& object, const QString& key, const QString& value)
{
    // A missing key first gets an empty text, which the check below turns into an empty list. An
    // existing value that is not a list is replaced too, and its content is lost.
    PbxValue& list = object[key];
    if (!list.array())
        list = PbxValue(PbxValue::Array());
    list.array()->push_back(value);
}

bool removeAll(PbxProject::Object& object, const QString& key, const QString& value)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->second.array())
        return false;
    PbxValue::Array& items = *found->second.array();
    const auto kept = std::remove_if(items.begin(), items.end(),
                                     [&](const PbxValue& item) { return item.text() && *item.text() == value; });
    // Has to be worked out before the erase, which invalidates the iterator. Removing A from (A,
    // B, A) leaves (B) and gives true; a list that runs empty stays under its key.
    const bool removed = kept != items.end();
    items.erase(kept, items.end());
    return removed;
}

} // namespace PbxFields

} // namespace vosk
