/*
 * Turns the text of a project file into a tree of values by recursive descent, with one cursor,
 * m_position, moving forward through the bytes. The first character of a value decides whether a
 * dictionary, a list, data or a text is read, and the first two call back for their members one
 * level deeper. Along the way, a comment that follows a text is stored with that text. Broken
 * syntax ends in an exception that carries the line of the cursor, so no partial tree is returned.
 */
#include "Core/XcodeProjects/ProjectFile/PbxParser.h"

#include <array>
#include <cstring>
#include <string_view>

namespace vosk {

namespace {

bool isBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\f'
        || character == '\v';
}

// Every character of a file is asked this: a table answers in one step.
constexpr std::array<bool, 256> bareCharacters = [] {
    // Characters are bare unless listed. The slash stays bare because paths contain it; bareText
    // checks for comments itself. Bytes above 127 stay bare too, which keeps UTF-8 text whole.
    std::array<bool, 256> table{};
    table.fill(true);
    for (const char character : std::string_view(" \t\n\r\f\v{}()=;,\"'<>"))
        table[uchar(character)] = false;
    return table;
}();

bool isBareCharacter(char character)
{
    // A plain char may be negative, so it is made unsigned before it is used as an index.
    return bareCharacters[uchar(character)];
}

int hexDigit(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

} // namespace

PbxSyntaxError::PbxSyntaxError(const QString& message)
    : UserFacingError(message, QStringLiteral("project_file_syntax"))
{
}

PbxParser::PbxParser(const QByteArray& text)
    : m_text(text)
{
}

PbxValue PbxParser::parse()
{
    // The cursor is not set back to the start, so an instance parses its text once. A "//" line at
    // the top of the file is skipped here as a comment.
    skipSpace();
    PbxValue top = value(1);
    skipSpace();
    // Only blanks and comments may follow the top value.
    if (m_position != m_text.size())
        fail(QStringLiteral("text after the end of the project"));
    return top;
}

PbxValue PbxParser::value(int depth)
{
    if (m_position >= m_text.size())
        fail(QStringLiteral("the file ends where a value should be"));
    const char character = m_text[m_position];
    // Checked before the recursive call, so deeply nested input ends in a syntax error and does
    // not exhaust the stack. Texts and data do not nest and are let through at any depth.
    if ((character == '{' || character == '(') && depth > maximumDepth)
        fail(QStringLiteral("lists and dictionaries nest deeper than %1 levels").arg(maximumDepth));
    if (character == '{')
        return dictionary(depth);
    if (character == '(')
        return array(depth);
    if (character == '<')
        return data();
    // Anything else is taken as bare text; a stray ")" or ";" then fails in bareText as a missing
    // value.
    QString text = character == '"' || character == '\'' ? quotedText() : bareText();
    noteComment(text);
    return text;
}

PbxValue::Dictionary PbxParser::dictionary(int depth)
{
    expect('{');
    std::vector<PbxDictionary::Entry> members;
    // Room for an object's usual fields: growing by doubling moved every entry three times.
    members.reserve(8);
    skipSpace();
    // The loop also stops at the end of the text; the check for the closing brace then reports it.
    while (m_position < m_text.size() && m_text[m_position] != '}') {
        const char first = m_text[m_position];
        QString key = first == '"' || first == '\'' ? quotedText() : bareText();
        noteComment(key);
        skipSpace();
        expect('=');
        skipSpace();
        PbxValue member = value(depth + 1);
        skipSpace();
        // Needed after every member, the last one too, unlike the comma in a list.
        expect(';');
        skipSpace();
        members.emplace_back(std::move(key), std::move(member));
    }
    expect('}');
    return PbxDictionary::fromEntries(std::move(members));
}

PbxValue::Array PbxParser::array(int depth)
{
    expect('(');
    PbxValue::Array items;
    skipSpace();
    while (m_position < m_text.size() && m_text[m_position] != ')') {
        items.push_back(value(depth + 1));
        skipSpace();
        // A comma before the closing bracket is allowed: "(a, b, )" gives two items. "(a b)" fails
        // below, and "(a,,b)" fails as a missing value.
        if (m_position < m_text.size() && m_text[m_position] == ',') {
            ++m_position;
            skipSpace();
        } else if (m_position < m_text.size() && m_text[m_position] != ')') {
            fail(QStringLiteral("a list's items are not separated by commas"));
        }
    }
    expect(')');
    return items;
}

QString PbxParser::quotedText()
{
    const char quote = m_text[m_position++];
    // Most quoted texts hold no escape: they are shared like bare ones.
    const qsizetype close = m_text.indexOf(quote, m_position);
    // Looks only as far as the first matching quote. With no backslash before it, that quote is
    // the real end; with one, the quote may itself be escaped, as in "a\"b", and the slow loop has
    // to decide.
    const bool escaped = close >= 0
        && std::memchr(m_text.constData() + m_position, '\\', size_t(close - m_position)) != nullptr;
    if (close >= 0 && !escaped) {
        const qsizetype start = m_position;
        m_position = close + 1;
        return sharedText(start, close - start);
    }
    // Bytes are gathered first and decoded together at the end, so a character of several bytes is
    // not torn apart.
    QByteArray bytes;
    while (true) {
        if (m_position >= m_text.size())
            fail(QStringLiteral("a quoted text is not closed"));
        const char character = m_text[m_position++];
        if (character == quote)
            break;
        if (character != '\\') {
            bytes.append(character);
            continue;
        }
        if (m_position >= m_text.size())
            fail(QStringLiteral("a quoted text is not closed"));
        const char escaped = m_text[m_position++];
        switch (escaped) {
        case 'n': bytes.append('\n'); break;
        case 't': bytes.append('\t'); break;
        case 'r': bytes.append('\r'); break;
        case 'a': bytes.append('\a'); break;
        case 'b': bytes.append('\b'); break;
        case 'f': bytes.append('\f'); break;
        case 'v': bytes.append('\v'); break;
        case 'U': {
            // Four hex digits make one UTF-16 unit: \U00e9 gives 14 * 16 + 9 = 233, stored as its
            // two UTF-8 bytes.
            char16_t unit = 0;
            for (int digit = 0; digit < 4; ++digit) {
                const int value = m_position < m_text.size() ? hexDigit(m_text[m_position]) : -1;
                if (value < 0)
                    fail(QStringLiteral("a \\U escape needs four hex digits"));
                unit = char16_t(unit * 16 + value);
                ++m_position;
            }
            bytes.append(QString(QChar(unit)).toUtf8());
            break;
        }
        default:
            // One to three octal digits: \101 gives (1 * 8 + 0) * 8 + 1 = 65, the letter A. In \18
            // the 8 is no octal digit, so it stays as ordinary text.
            if (escaped >= '0' && escaped <= '7') {
                int code = escaped - '0';
                for (int digit = 1; digit < 3 && m_position < m_text.size() && m_text[m_position] >= '0'
                     && m_text[m_position] <= '7'; ++digit)
                    code = code * 8 + (m_text[m_position++] - '0');
                bytes.append(char(code));
            } else {
                // Other characters stand for themselves, which covers escaped quotes and
                // backslashes.
                bytes.append(escaped);
            }
        }
    }
    return QString::fromUtf8(bytes);
}

QString PbxParser::bareText()
{
    const qsizetype start = m_position;
    while (m_position < m_text.size() && isBareCharacter(m_text[m_position])) {
        if (m_text[m_position] == '/' && m_position + 1 < m_text.size()
            && (m_text[m_position + 1] == '*' || m_text[m_position + 1] == '/'))
            break;
        ++m_position;
    }
    // Nothing was consumed, so going on would yield an empty text and leave the cursor on the same
    // character.
    if (m_position == start)
        fail(QStringLiteral("a value is missing"));
    return sharedText(start, m_position - start);
}

QString PbxParser::sharedText(qsizetype start, qsizetype length)
{
    // Identifiers are 24 characters and each is new; shorter texts repeat.
    constexpr qsizetype longestShared = 20;
    // The length is in bytes, and a text of exactly 20 is still shared.
    if (length > longestShared)
        return QString::fromUtf8(m_text.constData() + start, length);
    const std::string_view bytes(m_text.constData() + start, size_t(length));
    const auto found = m_shortTexts.find(bytes);
    if (found != m_shortTexts.end())
        return found->second;
    // The text is decoded at its first appearance; later ones return a QString that shares the
    // same storage.
    return m_shortTexts.emplace(bytes, QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))).first->second;
}

PbxValue::Data PbxParser::data()
{
    expect('<');
    QByteArray bytes;
    // The first digit of a pair waits here. Zero is a valid digit, so -1 marks "none". In <0f a1>
    // the pairs give 15 and 161; blanks may even split a pair.
    int pending = -1;
    while (m_position < m_text.size() && m_text[m_position] != '>') {
        const char character = m_text[m_position++];
        if (character == ' ' || character == '\n' || character == '\t' || character == '\r')
            continue;
        const int digit = hexDigit(character);
        if (digit < 0)
            fail(QStringLiteral("data holds a character that is not a hex digit"));
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.append(char(pending * 16 + digit));
            pending = -1;
        }
    }
    if (pending >= 0)
        fail(QStringLiteral("data has an odd number of hex digits"));
    expect('>');
    return {bytes};
}

void PbxParser::noteComment(const QString& text)
{
    // Looking for a comment moves the cursor, so it is put back when there is none. After a
    // comment it stays behind it, and an empty comment is passed over without an entry.
    const qsizetype before = m_position;
    const std::optional<Span> comment = skipSpace();
    if (!comment) {
        m_position = before;
        return;
    }
    if (comment->length > 0)
        m_comments.emplace_back(text, *comment);
}

std::optional<PbxParser::Span> PbxParser::skipSpace()
{
    // When several block comments follow each other, the last one is returned. Line comments are
    // skipped and never returned.
    std::optional<Span> comment;
    while (m_position < m_text.size()) {
        const char character = m_text[m_position];
        if (isBlank(character)) {
            ++m_position;
        } else if (character == '/' && m_position + 1 < m_text.size() && m_text[m_position + 1] == '*') {
            const qsizetype end = commentEnd(m_position + 2);
            if (end < 0)
                fail(QStringLiteral("a comment is not closed"));
            qsizetype start = m_position + 2;
            qsizetype stop = end;
            while (start < stop && (m_text[start] == ' ' || m_text[start] == '\t' || m_text[start] == '\n'))
                ++start;
            while (stop > start && (m_text[stop - 1] == ' ' || m_text[stop - 1] == '\t' || m_text[stop - 1] == '\n'))
                --stop;
            // Stored as a place in the text, not a copy, with the blanks at both ends left out.
            comment = Span{start, stop - start};
            m_position = end + 2;
        } else if (character == '/' && m_position + 1 < m_text.size() && m_text[m_position + 1] == '/') {
            const qsizetype end = m_text.indexOf('\n', m_position);
            // A line comment on the last line may lack a newline; it then runs to the end of the
            // text.
            m_position = end < 0 ? m_text.size() : end + 1;
        } else {
            break;
        }
    }
    return comment;
}

qsizetype PbxParser::commentEnd(qsizetype from) const
{
    const std::string_view rest(m_text.constData() + from, size_t(m_text.size() - from));
    const size_t end = rest.find("*/");
    return end == std::string_view::npos ? -1 : from + qsizetype(end);
}

void PbxParser::expect(char character)
{
    if (m_position >= m_text.size() || m_text[m_position] != character)
        fail(QStringLiteral("\"%1\" is missing").arg(QChar::fromLatin1(character)));
    ++m_position;
}

void PbxParser::fail(const QString& what) const
{
    // Lines are counted only on failure, so normal parsing pays nothing for them. Blanks are
    // skipped before most checks, so a missing ";" can be reported on the line of the next key.
    const qsizetype line = m_text.left(m_position).count('\n') + 1;
    throw PbxSyntaxError(QStringLiteral("The project file could not be parsed: %1 at line %2.").arg(what).arg(line));
}

} // namespace vosk
