#pragma once

#include "Core/XcodeProjects/ProjectFile/PbxParser.h"
#include "Core/XcodeProjects/ProjectFile/PbxValue.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <unordered_map>
#include <optional>
#include <vector>

namespace vosk {

// An Xcode project file as its objects (by identifier, each a dictionary
// whose "isa" names its kind) and the few top-level entries around them.
// Kinds and keys nobody here knows stay as they were read.
class PbxProject {
public:
    using Object = PbxValue::Dictionary;

    PbxProject() = default;
    // Moved, never copied: the index points into the objects.
    PbxProject(PbxProject&&) = default;
    PbxProject& operator=(PbxProject&&) = default;
    PbxProject(const PbxProject&) = delete;
    PbxProject& operator=(const PbxProject&) = delete;

    // Throws PbxSyntaxError, also for a file without an "objects" dictionary.
    static PbxProject parse(const QByteArray& text);
    // The file's text in Xcode's layout; the project's name is what its
    // configuration list's comment names.
    QByteArray write(const QString& projectName) const;

    const std::map<QString, Object, PbxTextOrder>& objects() const { return m_objects; }
    const Object* object(const QString& id) const;
    Object* object(const QString& id);
    // The object's kind, or "" when there is no such object.
    QString isa(const QString& id) const;
    bool isKind(const QString& id, const QString& isa) const { return this->isa(id) == isa; }
    // The identifiers of one kind, ascending.
    QStringList idsOfKind(const QString& isa) const;

    std::optional<QString> rootObjectID() const;
    // The root PBXProject, or none.
    Object* rootObject();
    const Object* rootObject() const;

    // Adds the object under a new identifier and returns it.
    QString add(Object fields);
    void remove(const QString& id);

    // The comment the file carried after an identifier, for kinds without a rule of their own.
    std::optional<QString> readComment(const QString& id) const;
    const PbxValue::Dictionary& topLevel() const { return m_top; }

private:
    QString newID() const;

    PbxValue::Dictionary m_top;
    std::map<QString, Object, PbxTextOrder> m_objects;
    // The same objects by identifier, for lookups that need no order.
    std::unordered_map<QString, Object*, PbxTextHash, PbxTextEqual> m_index;
    // The file's text and the comments read after its texts. Few kinds need
    // them, so they are looked up by text only once one is asked for.
    QByteArray m_text;
    std::vector<PbxParser::CommentedText> m_commentsInOrder;
    mutable std::optional<QHash<QString, PbxParser::Span>> m_commentByText;
};

// Typed reading and writing of one object's fields.
namespace PbxFields {

inline const QString isaKey = QStringLiteral("isa");

std::optional<QString> text(const PbxProject::Object& object, const QString& key);
// The same without a copy: none when missing or not a text; valid while the object is unchanged.
const QString* textIn(const PbxProject::Object& object, const QString& key);
// A list of texts (identifiers, names); empty when missing or not a list.
QStringList texts(const PbxProject::Object& object, const QString& key);
void setText(PbxProject::Object& object, const QString& key, const QString& value);
void setTexts(PbxProject::Object& object, const QString& key, const QStringList& values);
void append(PbxProject::Object& object, const QString& key, const QString& value);
// Removes every occurrence; true when one was there.
bool removeAll(PbxProject::Object& object, const QString& key, const QString& value);

} // namespace PbxFields

} // namespace vosk
