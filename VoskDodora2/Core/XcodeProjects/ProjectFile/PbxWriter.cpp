// The project file's text in Xcode's own layout: objects in sections by
// kind, ascending identifiers, "isa" first, build files and file references
// on one line, each reference followed by its comment.
#include "Core/XcodeProjects/ProjectFile/PbxProject.h"

#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/ProjectFile/PbxComments.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vosk {

namespace {

// The file's bytes as they are written: nearly every piece is ASCII, copied
// byte by byte; the others are encoded as UTF-8.
class PbxOutput {
public:
    explicit PbxOutput(size_t expectedSize) { m_bytes.reserve(expectedSize); }

    PbxOutput& operator+=(std::string_view ascii)
    {
        m_bytes.append(ascii);
        return *this;
    }

    PbxOutput& operator+=(char ascii)
    {
        m_bytes.push_back(ascii);
        return *this;
    }

    // Assumes ASCII and writes one byte per UTF-16 unit straight into the grown buffer. If that
    // proves wrong, the attempt is cut off again and the whole text is encoded instead.
    PbxOutput& operator+=(QStringView text)
    {
        const size_t start = m_bytes.size();
        m_bytes.resize(start + size_t(text.size()));
        char* bytes = m_bytes.data() + start;
        const char16_t* units = text.utf16();
        // Narrowed without a branch a character, then checked once.
        char16_t allUnits = 0;
        for (qsizetype index = 0; index < text.size(); ++index) {
            bytes[index] = char(units[index]);
            // The union reaches 0x80 exactly when some unit does. For "é" it is 0xE9, so the
            // single byte is dropped and the two UTF-8 bytes C3 A9 are written.
            allUnits |= units[index];
        }
        if (allUnits >= 0x80) {
            m_bytes.resize(start);
            const QByteArray encoded = text.toUtf8();
            m_bytes.append(encoded.constData(), size_t(encoded.size()));
        }
        return *this;
    }

    // Copies a value the file writes as it is; false, and nothing written, for one it must quote.
    bool appendBare(QStringView text)
    {
        if (!ProjectTemplateFiles::isPbxBareValue(text))
            return false;
        const size_t start = m_bytes.size();
        m_bytes.resize(start + size_t(text.size()));
        char* bytes = m_bytes.data() + start;
        for (const QChar character : text)
            *bytes++ = char(character.unicode());
        return true;
    }

    QByteArray bytes() const { return QByteArray(m_bytes.data(), qsizetype(m_bytes.size())); }

private:
    std::string m_bytes;
};

// Writes one project once: text() walks the top level, objects() the sections, object() the
// fields, and multiLine or inlineValue the values, all appending to m_out. Whoever asks for a
// value writes the separator after it. Texts end up in scalar, which decides whether they are
// references that need a comment. The project must outlive the writer and stay unchanged
// meanwhile, since sections and the comment cache hold pointers to its objects.
class PbxWriter {
public:
    PbxWriter(const PbxProject& project, const QString& projectName)
        : m_project(project)
        , m_comments(project, projectName)
        // About as long as the file it was read from: two hundred bytes an object.
        , m_out(project.objects().size() * 200 + (1 << 16))
    {
        for (const auto& [id, object] : project.objects())
            m_idLengths.insert(id.size());
        m_commentCache.reserve(project.objects().size());
    }

    QByteArray text()
    {
        m_out += "// !$*UTF8*$!\n{\n";
        PbxValue::Dictionary top = m_project.topLevel();
        // A copy, because parse took "objects" out of the top level. Adding it with a placeholder
        // value gives it its sorted place among the other keys, for instance after "objectVersion"
        // and before "rootObject"; the placeholder itself is not written.
        top.emplace(QStringLiteral("objects"), PbxValue());
        for (const auto& [key, value] : top) {
            indent(1);
            quoted(key);
            m_out += " = ";
            if (key == QStringLiteral("objects"))
                objects();
            else
                multiLine(value, 1, true);
            m_out += ";\n";
        }
        m_out += "}\n";
        return m_out.bytes();
    }

private:
    using ProjectObject = std::pair<const QString, PbxProject::Object>;
    // Points into the project's own objects, or to the static noKind, and owns no texts.
    struct KindSection {
        const QString* isa;
        std::vector<const ProjectObject*> objects;
    };

    void objects()
    {
        m_out += "{\n";
        for (const KindSection& section : sections()) {
            // This form is for the section comments only; the "isa" field gets the kind as it is
            // stored.
            const QString kind = ProjectTemplateFiles::commentText(*section.isa);
            m_out += "\n/* Begin ";
            m_out += kind;
            m_out += " section */\n";
            for (const ProjectObject* entry : section.objects)
                object(entry->first, *section.isa, entry->second);
            m_out += "/* End ";
            m_out += kind;
            m_out += " section */\n";
        }
        indent(1);
        m_out += '}';
    }

    // The objects by kind, the kinds in order, each kind's objects in the
    // identifiers' order. A project has a few dozen kinds at most.
    std::vector<KindSection> sections() const
    {
        // Static because a section keeps its address after this method returns. parse refuses
        // objects without a kind, but add takes whatever fields it is given.
        static const QString noKind;
        std::vector<KindSection> sections;
        // ProjectObject has to be exactly the map's element type, const key included. With another
        // pair type the loop would bind to a converted temporary, and the addresses stored below
        // would dangle.
        for (const ProjectObject& entry : m_project.objects()) {
            const auto isa = entry.second.find(PbxFields::isaKey);
            const QString* kind = isa != entry.second.end() && isa->second.text() ? isa->second.text() : &noKind;
            auto section = std::find_if(sections.begin(), sections.end(),
                                        [&](const KindSection& known) { return sameText(*known.isa, *kind); });
            if (section == sections.end())
                section = sections.insert(sections.end(), KindSection{kind, {}});
            section->objects.push_back(&entry);
        }
        // Each kind has just one section, so no two compare equal and an unstable sort still gives
        // one fixed order.
        std::sort(sections.begin(), sections.end(), [](const KindSection& left, const KindSection& right) {
            return PbxTextOrder()(*left.isa, *right.isa);
        });
        return sections;
    }

    void object(const QString& id, const QString& isa, const PbxProject::Object& fields)
    {
        static const QString buildFileKind = QStringLiteral("PBXBuildFile");
        static const QString fileReferenceKind = QStringLiteral("PBXFileReference");
        const bool oneLine = sameText(isa, buildFileKind) || sameText(isa, fileReferenceKind);
        indent(2);
        reference(id);
        m_out += oneLine ? " = {isa = " : " = {\n\t\t\tisa = ";
        quoted(isa);
        m_out += oneLine ? "; " : ";\n";
        static const QString remoteKey = QStringLiteral("remoteGlobalIDString");
        static const QString attributesKey = QStringLiteral("attributes");
        for (const auto& [key, value] : fields) {
            // Already written ahead of the loop; without the skip it would appear twice.
            if (sameText(key, PbxFields::isaKey))
                continue;
            // Under these two keys a text that equals an object's identifier is written without a
            // comment, at any depth, because the flag is handed down to nested values.
            const bool comments = !sameText(key, remoteKey) && !sameText(key, attributesKey);
            if (!oneLine)
                indent(3);
            quoted(key);
            m_out += " = ";
            if (oneLine) {
                inlineValue(value, comments);
                m_out += "; ";
            } else {
                multiLine(value, 3, comments);
                m_out += ";\n";
            }
        }
        if (!oneLine)
            indent(2);
        m_out += "};\n";
    }

    // The depth is that of the line the value starts on: items go one tab deeper, and the closing
    // bracket returns to it. A list at depth 3 has its items at four tabs and its ")" at three.
    // The opening bracket is not indented, as it follows "key = " or the item's own indent.
    void multiLine(const PbxValue& value, int depth, bool comments)
    {
        if (const QString* text = value.text()) {
            scalar(*text, comments);
        } else if (const PbxValue::Array* items = value.array()) {
            m_out += "(\n";
            for (const PbxValue& item : *items) {
                indent(depth + 1);
                multiLine(item, depth + 1, comments);
                m_out += ",\n";
            }
            indent(depth);
            m_out += ')';
        } else if (const PbxValue::Dictionary* members = value.dictionary()) {
            m_out += "{\n";
            for (const auto& [key, member] : *members) {
                indent(depth + 1);
                // Keys skip scalar, so an identifier used as a key gets no comment.
                quoted(key);
                m_out += " = ";
                multiLine(member, depth + 1, comments);
                m_out += ";\n";
            }
            indent(depth);
            m_out += '}';
        } else {
            // A value holds one of four types, and the other three are ruled out by now, so the
            // pointer is not null here.
            data(*value.data());
        }
    }

    // The same walk as multiLine without line breaks or depth. The separator follows the last item
    // as well: A and B give "(A, B, )".
    void inlineValue(const PbxValue& value, bool comments)
    {
        if (const QString* text = value.text()) {
            scalar(*text, comments);
        } else if (const PbxValue::Array* items = value.array()) {
            m_out += '(';
            for (const PbxValue& item : *items) {
                inlineValue(item, comments);
                m_out += ", ";
            }
            m_out += ')';
        } else if (const PbxValue::Dictionary* members = value.dictionary()) {
            m_out += '{';
            for (const auto& [key, member] : *members) {
                quoted(key);
                m_out += " = ";
                inlineValue(member, comments);
                m_out += "; ";
            }
            m_out += '}';
        } else {
            data(*value.data());
        }
    }

    void scalar(const QString& text, bool comments)
    {
        // A cheap filter by length spares most texts the lookup. One that merely has the right
        // length finds no object and is written as a plain text.
        if (comments && m_idLengths.contains(text.size())) {
            // One lookup tells a reference and finds its comment.
            if (const std::optional<QString>* comment = commentOf(text)) {
                writeReference(text, *comment);
                return;
            }
        }
        quoted(text);
    }

    void quoted(const QString& text)
    {
        if (!m_out.appendBare(text))
            m_out += ProjectTemplateFiles::pbxQuoted(text);
    }

    // The object's comment, worked out on first use; none when there is no such object.
    const std::optional<QString>* commentOf(const QString& id)
    {
        // Two kinds of "none" are kept apart: a null pointer means the text is no reference, while
        // a pointer to an empty optional means an object that has no comment.
        const PbxProject::Object* object = m_project.object(id);
        if (!object)
            return nullptr;
        const auto cached = m_commentCache.find(object);
        if (cached != m_commentCache.end())
            return &cached->second;
        // The pointer stays valid as the cache grows, since an unordered_map does not move its
        // elements when it rehashes.
        return &m_commentCache.emplace(object, m_comments.of(id)).first->second;
    }

    // Only for identifiers of existing objects, as commentOf's result is used without a null
    // check; object() passes keys taken from the project's own map.
    void reference(const QString& id) { writeReference(id, *commentOf(id)); }

    void writeReference(const QString& id, const std::optional<QString>& comment)
    {
        quoted(id);
        if (comment) {
            m_out += " /* ";
            m_out += *comment;
            m_out += " */";
        }
    }

    void data(const PbxValue::Data& data)
    {
        // Two lowercase digits a byte, without spaces: the bytes 0A FF become "<0aff>".
        const QByteArray hex = data.bytes.toHex();
        m_out += '<';
        m_out += std::string_view(hex.constData(), size_t(hex.size()));
        m_out += '>';
    }

    void indent(int depth)
    {
        static constexpr std::string_view tabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        // substr stops at the end of the literal, so values nested deeper than it is long share
        // its full indent. Only the layout is affected, not the syntax.
        m_out += tabs.substr(0, size_t(depth));
    }

    const PbxProject& m_project;
    PbxComments m_comments;
    // Each object's comment, worked out once: most are written twice.
    std::unordered_map<const PbxProject::Object*, std::optional<QString>> m_commentCache;
    // Only texts of an identifier's length can be references.
    QSet<int> m_idLengths;
    PbxOutput m_out;
};

} // namespace

QByteArray PbxProject::write(const QString& projectName) const
{
    // A fresh writer for each call, so cached comments never outlast a change to the project.
    return PbxWriter(*this, projectName).text();
}

} // namespace vosk
