// The project file's text in Xcode's own layout: objects in sections by
// kind, ascending identifiers, "isa" first, build files and file references
// on one line, each reference followed by its comment.
#include "Core/XcodeProjects/ProjectFile/PbxProject.h"

#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/ProjectFile/PbxComments.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vosk {

namespace {

using ProjectTemplateFiles::pbxQuoted;

class PbxWriter {
public:
    PbxWriter(const PbxProject& project, const QString& projectName)
        : m_project(project)
        , m_comments(project, projectName)
    {
        for (const auto& [id, object] : project.objects())
            m_idLengths.insert(id.size());
        m_commentCache.reserve(project.objects().size());
    }

    QString text()
    {
        // About as long as the file it was read from: two hundred characters an object.
        m_out.reserve(qsizetype(m_project.objects().size()) * 200 + (1 << 16));
        m_out += QStringLiteral("// !$*UTF8*$!\n{\n");
        PbxValue::Dictionary top = m_project.topLevel();
        top.emplace(QStringLiteral("objects"), PbxValue());
        for (const auto& [key, value] : top) {
            indent(1);
            m_out += pbxQuoted(key);
            m_out += QStringLiteral(" = ");
            if (key == QStringLiteral("objects"))
                objects();
            else
                multiLine(value, 1, true);
            m_out += QStringLiteral(";\n");
        }
        m_out += QStringLiteral("}\n");
        return m_out;
    }

private:
    void objects()
    {
        std::vector<std::pair<QString, QString>> byKind;
        byKind.reserve(m_project.objects().size());
        for (const auto& [id, object] : m_project.objects())
            byKind.emplace_back(PbxFields::text(object, QStringLiteral("isa")).value_or(QString()), id);
        std::stable_sort(byKind.begin(), byKind.end(),
                         [](const auto& left, const auto& right) { return PbxTextOrder()(left.first, right.first); });
        m_out += QStringLiteral("{\n");
        QString section;
        for (const auto& [isa, id] : byKind) {
            if (isa != section) {
                if (!section.isEmpty())
                    m_out += QStringLiteral("/* End ") + section + QStringLiteral(" section */\n");
                m_out += QStringLiteral("\n/* Begin ") + isa + QStringLiteral(" section */\n");
                section = isa;
            }
            object(id, isa, *m_project.object(id));
        }
        if (!section.isEmpty())
            m_out += QStringLiteral("/* End ") + section + QStringLiteral(" section */\n");
        indent(1);
        m_out += u'}';
    }

    void object(const QString& id, const QString& isa, const PbxProject::Object& fields)
    {
        static const QString buildFileKind = QStringLiteral("PBXBuildFile");
        static const QString fileReferenceKind = QStringLiteral("PBXFileReference");
        const bool oneLine = sameText(isa, buildFileKind) || sameText(isa, fileReferenceKind);
        indent(2);
        reference(id);
        m_out += QStringLiteral(" = {");
        m_out += oneLine ? QStringLiteral("isa = ") : QStringLiteral("\n\t\t\tisa = ");
        m_out += pbxQuoted(isa);
        m_out += oneLine ? QStringLiteral("; ") : QStringLiteral(";\n");
        static const QString isaKey = QStringLiteral("isa");
        static const QString remoteKey = QStringLiteral("remoteGlobalIDString");
        static const QString attributesKey = QStringLiteral("attributes");
        for (const auto& [key, value] : fields) {
            if (sameText(key, isaKey))
                continue;
            const bool comments = !sameText(key, remoteKey) && !sameText(key, attributesKey);
            if (!oneLine)
                indent(3);
            m_out += pbxQuoted(key);
            m_out += QStringLiteral(" = ");
            if (oneLine) {
                inlineValue(value, comments);
                m_out += QStringLiteral("; ");
            } else {
                multiLine(value, 3, comments);
                m_out += QStringLiteral(";\n");
            }
        }
        if (!oneLine)
            indent(2);
        m_out += QStringLiteral("};\n");
    }

    void multiLine(const PbxValue& value, int depth, bool comments)
    {
        if (const QString* text = value.text()) {
            scalar(*text, comments);
        } else if (const PbxValue::Array* items = value.array()) {
            m_out += QStringLiteral("(\n");
            for (const PbxValue& item : *items) {
                indent(depth + 1);
                multiLine(item, depth + 1, comments);
                m_out += QStringLiteral(",\n");
            }
            indent(depth);
            m_out += u')';
        } else if (const PbxValue::Dictionary* members = value.dictionary()) {
            m_out += QStringLiteral("{\n");
            for (const auto& [key, member] : *members) {
                indent(depth + 1);
                m_out += pbxQuoted(key);
                m_out += QStringLiteral(" = ");
                multiLine(member, depth + 1, comments);
                m_out += QStringLiteral(";\n");
            }
            indent(depth);
            m_out += u'}';
        } else {
            data(*value.data());
        }
    }

    void inlineValue(const PbxValue& value, bool comments)
    {
        if (const QString* text = value.text()) {
            scalar(*text, comments);
        } else if (const PbxValue::Array* items = value.array()) {
            m_out += u'(';
            for (const PbxValue& item : *items) {
                inlineValue(item, comments);
                m_out += QStringLiteral(", ");
            }
            m_out += u')';
        } else if (const PbxValue::Dictionary* members = value.dictionary()) {
            m_out += u'{';
            for (const auto& [key, member] : *members) {
                m_out += pbxQuoted(key);
                m_out += QStringLiteral(" = ");
                inlineValue(member, comments);
                m_out += QStringLiteral("; ");
            }
            m_out += u'}';
        } else {
            data(*value.data());
        }
    }

    void scalar(const QString& text, bool comments)
    {
        if (comments && m_idLengths.contains(text.size())) {
            // One lookup tells a reference and finds its comment.
            if (const std::optional<QString>* comment = commentOf(text)) {
                writeReference(text, *comment);
                return;
            }
        }
        m_out += pbxQuoted(text);
    }

    // The object's comment, worked out on first use; none when there is no such object.
    const std::optional<QString>* commentOf(const QString& id)
    {
        const PbxProject::Object* object = m_project.object(id);
        if (!object)
            return nullptr;
        const auto cached = m_commentCache.find(object);
        if (cached != m_commentCache.end())
            return &cached->second;
        return &m_commentCache.emplace(object, m_comments.of(id)).first->second;
    }

    void reference(const QString& id) { writeReference(id, *commentOf(id)); }

    void writeReference(const QString& id, const std::optional<QString>& comment)
    {
        m_out += pbxQuoted(id);
        if (comment) {
            m_out += QStringLiteral(" /* ");
            m_out += *comment;
            m_out += QStringLiteral(" */");
        }
    }

    void data(const PbxValue::Data& data)
    {
        m_out += u'<';
        m_out += QString::fromLatin1(data.bytes.toHex());
        m_out += u'>';
    }

    void indent(int depth)
    {
        static const QString tabs(16, u'\t');
        m_out += QStringView(tabs).left(depth);
    }

    const PbxProject& m_project;
    PbxComments m_comments;
    // Each object's comment, worked out once: most are written twice.
    std::unordered_map<const PbxProject::Object*, std::optional<QString>> m_commentCache;
    // Only texts of an identifier's length can be references.
    QSet<int> m_idLengths;
    QString m_out;
};

} // namespace

QByteArray PbxProject::write(const QString& projectName) const
{
    return PbxWriter(*this, projectName).text().toUtf8();
}

} // namespace vosk
