#pragma once

#include "Core/XcodeProjects/ProjectFile/PbxValue.h"
#include "Foundation/UserFacingError.h"

#include <QByteArray>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // How deep lists and dictionaries may nest. Xcode's own files go six or
    // seven levels down; a bound keeps a hostile file from using up the
    // stack of the reader, and of the writer and destructor after it.
    static constexpr int maximumDepth = 64;

    explicit PbxParser(const QByteArray& text);

    // The whole file's top-level value; throws PbxSyntaxError.
    PbxValue parse();
    // Where in the text a comment lies.
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    // Each text followed by a comment, with the comment, in the file's order.
    using CommentedText = std::pair<QString, Span>;
    std::vector<CommentedText> takeComments() { return std::move(m_comments); }

private:
    // Each takes the depth of the value it reads, the top level's being 1.
    PbxValue value(int depth);
    PbxValue::Dictionary dictionary(int depth);
    PbxValue::Array array(int depth);
    QString quotedText();
    QString bareText();
    QString sharedText(qsizetype start, qsizetype length);
    PbxValue::Data data();
    void noteComment(const QString& text);
    // Skips blanks and comments; where the last block comment's text lies, if any.
    std::optional<Span> skipSpace();
    // Where the block comment that runs from there closes, or -1.
    qsizetype commentEnd(qsizetype from) const;
    void expect(char character);
    [[noreturn]] void fail(const QString& what) const;

    const QByteArray m_text;
    qsizetype m_position = 0;
    std::vector<CommentedText> m_comments;
    // Short texts come again and again ("isa", "PBXBuildFile", "<group>"):
    // each is made once and shared.
    std::unordered_map<std::string_view, QString> m_shortTexts;
};

} // namespace vosk
