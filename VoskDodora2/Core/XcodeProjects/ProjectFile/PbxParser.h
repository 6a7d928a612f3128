#pragma once

#include "Core/XcodeProjects/ProjectFile/PbxValue.h"
#include "Foundation/UserFacingError.h"

#include <QByteArray>
#include <QHash>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace vosk {

// A project file that does not follow the old-style property-list grammar.
class PbxSyntaxError : public duzudevi::UserFacingError {
public:
    explicit PbxSyntaxError(const QString& message);
};

// Reads the old-style property-list text of an Xcode project file: "{ k = v; }"
// dictionaries, "( a, b, )" lists, quoted and bare texts, "<hex>" data, with
// "/* */" and "//" comments. The comment written after a text (an object
// reference's) is kept, so kinds without a comment rule keep theirs.
class PbxParser {
public:
    explicit PbxParser(const QByteArray& text);

    // The whole file's top-level value; throws PbxSyntaxError.
    PbxValue parse();
    // Where in the text the first comment after each text lies, by that text.
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    const QHash<QString, Span>& comments() const { return m_comments; }

private:
    PbxValue value();
    PbxValue::Dictionary dictionary();
    PbxValue::Array array();
    QString quotedText();
    QString bareText();
    QString sharedText(qsizetype start, qsizetype length);
    PbxValue::Data data();
    void noteComment(const QString& text);
    // Skips blanks and comments; where the last block comment's text lies, if any.
    std::optional<Span> skipSpace();
    void expect(char character);
    [[noreturn]] void fail(const QString& what) const;

    const QByteArray m_text;
    qsizetype m_position = 0;
    QHash<QString, Span> m_comments;
    // Short texts come again and again ("isa", "PBXBuildFile", "<group>"):
    // each is made once and shared.
    std::unordered_map<std::string_view, QString> m_shortTexts;
};

} // namespace vosk
