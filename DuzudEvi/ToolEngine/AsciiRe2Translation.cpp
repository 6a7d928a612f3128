#include "ToolEngine/AsciiRe2Translation.h"

#include <array>
#include <cstdio>

namespace duzudevi {

namespace {

// ICU's classes within ASCII, as pairs of the first and the last byte of
// each run they hold, spelled out because RE2's own \s leaves out the
// vertical tab. A set built from them never holds a line feed.
constexpr const char* asciiDigitRuns = "09";
constexpr const char* asciiWordRuns = "09AZ__az";
constexpr const char* asciiSpaceRuns = "\t\t\x0b\x0d  ";
constexpr const char* asciiHorizontalSpaceRuns = "\t\t  ";
// A negated set takes the line feed out too, so that no match runs on into the next line.
constexpr const char* asciiNegatedSetStart = "[^\\x{0a}";
// ICU's "." matches anything but its line terminators, which within ASCII
// are the line feed, vertical tab, form feed and carriage return.
constexpr const char* asciiAnyButLineTerminator = "[^\\x{0a}-\\x{0d}]";
// ICU's $ and \Z match at the end of a line or before one last line
// terminator there. Taking that terminator into the match finds the same
// lines as long as nothing but the closing of groups follows the anchor.
constexpr const char* asciiLineEndAnchor = "(?:[\\x{0b}-\\x{0d}]?(?m:$))";
// Each line is a text of its own for ICU; RE2's multi-line anchors stop at
// the line feeds around it.
constexpr const char* asciiLineStart = "(?m:^)";
constexpr const char* asciiLineEnd = "(?m:$)";
constexpr char asciiLineFeed = 0x0a;
constexpr int mostCountDigits = 4;

struct AsciiClassEscape {
    char16_t letter;
    const char* runs;
    bool negated;
};

constexpr std::array<AsciiClassEscape, 8> asciiClassEscapes{{
    {u'd', asciiDigitRuns, false},
    {u'D', asciiDigitRuns, true},
    {u'w', asciiWordRuns, false},
    {u'W', asciiWordRuns, true},
    {u's', asciiSpaceRuns, false},
    {u'S', asciiSpaceRuns, true},
    {u'h', asciiHorizontalSpaceRuns, false},
    {u'H', asciiHorizontalSpaceRuns, true},
}};

const AsciiClassEscape* asciiClassEscape(char16_t letter)
{
    for (const AsciiClassEscape& escape : asciiClassEscapes) {
        if (escape.letter == letter)
            return &escape;
    }
    return nullptr;
}

struct AsciiControlEscape {
    char16_t letter;
    char character;
};

constexpr std::array<AsciiControlEscape, 5> asciiControlEscapes{{
    {u't', '\t'},
    {u'r', '\r'},
    {u'f', '\f'},
    {u'e', '\x1b'},
    {u'a', '\a'},
}};

bool isAsciiLetterOrDigit(char16_t character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z')
        || (character >= u'0' && character <= u'9');
}

// Printable ASCII and the tab: the characters a pattern may hold as themselves.
bool isPlainPatternCharacter(char16_t character)
{
    return character == u'\t' || (character >= 0x20 && character < 0x7f);
}

// Punctuation, which a "\" makes plain in both syntaxes.
bool isEscapablePunctuation(char16_t character)
{
    return character > 0x20 && character < 0x7f && !isAsciiLetterOrDigit(character);
}

std::optional<int> hexDigitValue(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'a' && code <= u'f')
        return code - u'a' + 10;
    if (code >= u'A' && code <= u'F')
        return code - u'A' + 10;
    return std::nullopt;
}

// A character spelled so that RE2 reads it as itself wherever it stands.
std::string re2Character(char character)
{
    if (isAsciiLetterOrDigit(char16_t(character)))
        return std::string(1, character);
    std::array<char, 8> spelled{};
    std::snprintf(spelled.data(), spelled.size(), "\\x{%02x}", unsigned(static_cast<unsigned char>(character)));
    return spelled.data();
}

std::string re2Set(const std::string& members, bool negated)
{
    return (negated ? std::string(asciiNegatedSetStart) : std::string("[")) + members + ']';
}

AsciiByteSet setBytes(const AsciiByteSet& members, bool negated)
{
    return negated ? members.complemented() : members;
}

} // namespace

void AsciiRe2Translation::SetMembers::addRun(char low, char high)
{
    re2Text += re2Character(low);
    if (high != low)
        re2Text += '-' + re2Character(high);
    bytes.add(AsciiByteSet::range(low, high));
}

void AsciiRe2Translation::SetMembers::addRuns(const char* runs)
{
    for (const char* run = runs; run[0] != 0 && run[1] != 0; run += 2)
        addRun(run[0], run[1]);
}

namespace {

AsciiRe2Translation::SetMembers classEscapeMembers(const AsciiClassEscape& escape)
{
    AsciiRe2Translation::SetMembers members;
    members.addRuns(escape.runs);
    return members;
}

} // namespace

AsciiRe2Translation::AsciiRe2Translation(QStringView icuPattern)
    : m_pattern(icuPattern)
{
}

std::optional<AsciiRe2Translation::Translated> AsciiRe2Translation::of(QStringView icuPattern)
{
    AsciiRe2Translation translation(icuPattern);
    while (!translation.atEnd()) {
        if (!translation.translateNext())
            return std::nullopt;
    }
    if (translation.m_openGroups != 0)
        return std::nullopt;
    return Translated{translation.m_translated, translation.m_requiredBytes.rarest(),
                      translation.m_requiredBytes.rarestPair()};
}

bool AsciiRe2Translation::translateNext()
{
    const char16_t character = current();
    if (m_afterEndAnchor && character != u')' && !(character == u'|' && m_openGroups == 0))
        return false;
    switch (character) {
    case u'(':
        return translateGroupStart();
    case u')':
        if (m_openGroups == 0)
            return false;
        --m_openGroups;
        m_translated += ')';
        m_requiredBytes.closeGroup();
        ++m_index;
        m_canRepeat = !m_afterEndAnchor;
        return true;
    case u'|':
        m_translated += '|';
        m_requiredBytes.startAlternative();
        ++m_index;
        m_canRepeat = false;
        m_afterEndAnchor = false;
        return true;
    case u'*':
    case u'+':
    case u'?':
    case u'{':
        return translateRepeat();
    case u'.':
        m_translated += asciiAnyButLineTerminator;
        m_requiredBytes.addPiece(AsciiByteSet::range(0x0a, 0x0d).complemented());
        ++m_index;
        m_canRepeat = true;
        return true;
    case u'^':
        m_translated += asciiLineStart;
        ++m_index;
        m_canRepeat = false;
        return true;
    case u'$':
        ++m_index;
        addEndAnchor();
        return true;
    case u'[':
        return translateSet();
    case u'\\':
        return translateEscape();
    default:
        if (character == u']' || character == u'}' || !isPlainPatternCharacter(character))
            return false;
        m_translated += re2Character(char(character));
        m_requiredBytes.addPiece(AsciiByteSet::of(char(character)));
        ++m_index;
        m_canRepeat = true;
        return true;
    }
}

// Capturing or not, a group only gathers: nothing refers back to it.
bool AsciiRe2Translation::translateGroupStart()
{
    ++m_index;
    if (!atEnd() && current() == u'?') {
        if (m_index + 1 >= m_pattern.size() || m_pattern[m_index + 1] != u':')
            return false;
        m_index += 2;
    }
    m_translated += "(?:";
    m_requiredBytes.openGroup();
    ++m_openGroups;
    m_canRepeat = false;
    return true;
}

bool AsciiRe2Translation::translateRepeat()
{
    if (!m_canRepeat)
        return false;
    if (current() == u'{') {
        ++m_index;
        const std::optional<int> least = readCount();
        if (!least)
            return false;
        std::string spelled = '{' + std::to_string(*least);
        if (!atEnd() && current() == u',') {
            ++m_index;
            spelled += ',';
            if (!atEnd() && current() != u'}') {
                const std::optional<int> most = readCount();
                if (!most)
                    return false;
                spelled += std::to_string(*most);
            }
        }
        if (atEnd() || current() != u'}')
            return false;
        ++m_index;
        m_translated += spelled + '}';
        m_requiredBytes.repeatLast(*least);
    } else {
        // "+" repeats at least once, "*" and "?" may leave the piece out.
        m_requiredBytes.repeatLast(current() == u'+' ? 1 : 0);
        m_translated += char(current());
        ++m_index;
    }
    if (!atEnd() && current() == u'?') {
        m_translated += '?';
        ++m_index;
    } else if (!atEnd() && current() == u'+') {
        // Possessive: it gives nothing back, which can make a match fail.
        return false;
    }
    m_canRepeat = false;
    return true;
}

std::optional<int> AsciiRe2Translation::readCount()
{
    int count = 0;
    int digits = 0;
    while (!atEnd() && current() >= u'0' && current() <= u'9') {
        if (++digits > mostCountDigits)
            return std::nullopt;
        count = count * 10 + (current() - u'0');
        ++m_index;
    }
    if (digits == 0)
        return std::nullopt;
    return count;
}

bool AsciiRe2Translation::translateEscape()
{
    ++m_index;
    if (atEnd())
        return false;
    const char16_t letter = current();
    if (const AsciiClassEscape* escape = asciiClassEscape(letter)) {
        const SetMembers members = classEscapeMembers(*escape);
        m_translated += re2Set(members.re2Text, escape->negated);
        m_requiredBytes.addPiece(setBytes(members.bytes, escape->negated));
        ++m_index;
        m_canRepeat = true;
        return true;
    }
    switch (letter) {
    case u'b':
        m_translated += "\\b";
        break;
    case u'B':
        m_translated += "\\B";
        break;
    case u'A':
        m_translated += asciiLineStart;
        break;
    case u'z':
        m_translated += asciiLineEnd;
        break;
    case u'Z':
        ++m_index;
        addEndAnchor();
        return true;
    default: {
        const std::optional<char> character = readEscapedCharacter();
        if (!character)
            return false;
        m_translated += re2Character(*character);
        m_requiredBytes.addPiece(AsciiByteSet::of(*character));
        m_canRepeat = true;
        return true;
    }
    }
    ++m_index;
    m_canRepeat = false;
    return true;
}

std::optional<char> AsciiRe2Translation::readEscapedCharacter()
{
    const char16_t letter = current();
    if (letter == u'x') {
        // Exactly two digits: ICU also reads one, or more within braces.
        if (m_index + 2 >= m_pattern.size())
            return std::nullopt;
        const std::optional<int> high = hexDigitValue(m_pattern[m_index + 1]);
        const std::optional<int> low = hexDigitValue(m_pattern[m_index + 2]);
        if (!high || !low)
            return std::nullopt;
        const int value = *high * 16 + *low;
        if (value >= 0x80 || value == asciiLineFeed)
            return std::nullopt;
        m_index += 3;
        return char(value);
    }
    for (const AsciiControlEscape& escape : asciiControlEscapes) {
        if (escape.letter == letter) {
            ++m_index;
            return escape.character;
        }
    }
    if (!isEscapablePunctuation(letter))
        return std::nullopt;
    ++m_index;
    return char(letter);
}

bool AsciiRe2Translation::translateSet()
{
    ++m_index;
    bool negated = false;
    if (!atEnd() && current() == u'^') {
        negated = true;
        ++m_index;
    }
    // ICU reads "[]..." and "[:name:]" otherwise than as members.
    if (atEnd() || current() == u']' || current() == u':')
        return false;
    SetMembers members;
    while (!atEnd() && current() != u']') {
        if (!readSetMember(members))
            return false;
    }
    if (atEnd())
        return false;
    ++m_index;
    m_translated += re2Set(members.re2Text, negated);
    m_requiredBytes.addPiece(setBytes(members.bytes, negated));
    m_canRepeat = true;
    return true;
}

bool AsciiRe2Translation::readSetMember(SetMembers& members)
{
    if (current() == u'\\' && m_index + 1 < m_pattern.size()) {
        const AsciiClassEscape* escape = asciiClassEscape(m_pattern[m_index + 1].unicode());
        if (escape && escape->negated)
            return false;
        if (escape) {
            members.addRuns(escape->runs);
            m_index += 2;
            return true;
        }
    }
    const std::optional<char> low = readSetCharacter();
    if (!low)
        return false;
    if (atEnd() || current() != u'-') {
        members.addRun(*low, *low);
        return true;
    }
    ++m_index;
    if (atEnd())
        return false;
    const std::optional<char> high = readSetCharacter();
    if (!high || *high < *low || (*low <= asciiLineFeed && *high >= asciiLineFeed))
        return false;
    members.addRun(*low, *high);
    return true;
}

// One character of a set; nested and combined sets, strings in braces and a
// "-" that is not a range are left to ICU.
std::optional<char> AsciiRe2Translation::readSetCharacter()
{
    const char16_t character = current();
    if (character == u'\\') {
        ++m_index;
        if (atEnd())
            return std::nullopt;
        return readEscapedCharacter();
    }
    if (!isPlainPatternCharacter(character) || character == u'[' || character == u']' || character == u'&'
        || character == u'-' || character == u'{' || character == u'}')
        return std::nullopt;
    ++m_index;
    return char(character);
}

void AsciiRe2Translation::addEndAnchor()
{
    m_translated += asciiLineEndAnchor;
    m_canRepeat = false;
    m_afterEndAnchor = true;
}

} // namespace duzudevi
