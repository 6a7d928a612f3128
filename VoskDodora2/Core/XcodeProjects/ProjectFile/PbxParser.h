#pragma once

#include "Core/XcodeProjects/ProjectFile/PbxValue.h"
#include "Foundation/UserFacingError.h"

#include <QByteArray>
#include <QHash>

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
    // The first comment seen after each text, by that text.
    const QHash<QString, QString>& comments() const { return m_comments; }

private:
    PbxValue value();
    PbxValue::Dictionary dictionary();
    PbxValue::Array array();
    QString quotedText();
    QString bareText();
    PbxValue::Data data();
    void noteComment(const QString& text);
    // Skips blanks and comments; the last block comment's text, if any.
    QByteArray skipSpace();
    void expect(char character);
    [[noreturn]] void fail(const QString& what) const;

    const QByteArray m_text;
    qsizetype m_position = 0;
    QHash<QString, QString> m_comments;
};

} // namespace vosk
