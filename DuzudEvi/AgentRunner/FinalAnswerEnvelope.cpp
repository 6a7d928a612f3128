/*
 * Finds the tags a model puts around its final answer and takes the answer out of the text.
 * boundariesOf walks the text once, readTag reads a tag at each "<" outside code, and
 * AcceptanceContext decides whether it counts as a boundary or is ordinary text. enclosedAnswer
 * and stripped then cut the text along those boundaries through joinedTextOf. finalAnswer serves a
 * complete text; streamingAnswer and displayText serve one still arriving and also hide a tag cut
 * off at the end. Reading goes by user-perceived characters, while positions handed out are
 * code-unit offsets.
 */
#include "AgentRunner/FinalAnswerEnvelope.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>

namespace duzudevi::FinalAnswerEnvelope {

namespace {

constexpr std::array ownPrefixes{u"quiverbox_", u"quiverlin"};
constexpr std::array wholeFinalNames{u"finalanswer", u"finalresult", u"finalresponse", u"finaloutput"};
constexpr std::array wrapperLastParts{u"answer", u"response", u"reply", u"result", u"output"};

const QString finalOpeningTag = QStringLiteral("<quiverbox_final>");
const QString finalClosingTag = QStringLiteral("</quiverbox_final>");
// A tool-call fragment that the model wrote as plain text; it counts as one of our closing tags.
const QString argumentKeyAfterValue = QStringLiteral("</arg_value><arg_key>");
const QString argumentKey = QStringLiteral("<arg_key>");
const QString ownNameStart = QStringLiteral("quiverbox_");
const QString ownTagStart = QStringLiteral("<quiverbox_");

QString openingTagNamed(const QString& name)
{
    return QStringLiteral("<%1>").arg(name);
}

QString closingTagNamed(const QString& name)
{
    return QStringLiteral("</%1>").arg(name);
}

bool isNameCharacter(QChar character)
{
    const char16_t unit = character.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9')
        || unit == u'_' || unit == u'-';
}

bool isSkippableAfterName(QChar character)
{
    return character == u'"' || character == u'\'' || character == u' ' || character == u'/';
}

// Prefix and suffix tests by whole characters: "<answer>" is no prefix of
// "<answer>" followed by a combining mark, which belongs to the ">". The
// finder must be one over the same text.
bool hasPrefixByCharacters(const QString& text, const QString& prefix, QTextBoundaryFinder& finder)
{
    if (!text.startsWith(prefix))
        return false;
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

bool hasSuffixByCharacters(const QString& text, const QString& suffix, QTextBoundaryFinder& finder)
{
    if (!text.endsWith(suffix))
        return false;
    finder.setPosition(text.size() - suffix.size());
    return finder.isAtBoundary();
}

// A text split into user-perceived characters, addressed by index.
class Characters {
public:
    explicit Characters(const QString& text)
        : m_text(text)
    {
        // Holds the start of each character and, last, the end of the text: "e" with a combining
        // accent followed by "x" gives 0, 2, 3, thus two characters. An empty text gives 0 alone
        // and a count of 0.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        m_offsets.push_back(0);
        for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
            m_offsets.push_back(next);
        if (m_offsets.back() != text.size())
            m_offsets.push_back(text.size());
    }

    qsizetype count() const { return qsizetype(m_offsets.size()) - 1; }
    qsizetype offset(qsizetype index) const { return m_offsets[size_t(index)]; }

    // The index of the character that begins at the offset, or the next one after it.
    qsizetype indexAt(qsizetype offset) const
    {
        // With offsets 0, 2, 3, offset 1 lies inside the first character and gives index 1.
        return qsizetype(std::lower_bound(m_offsets.begin(), m_offsets.end(), offset) - m_offsets.begin());
    }

    // The character's code unit, or nothing for a character of several units.
    std::optional<QChar> singleUnit(qsizetype index) const
    {
        // An index past the end gives nothing, so loops that ask is() or isNameCharacter() stop
        // there without a test of their own.
        if (index >= count() || offset(index + 1) - offset(index) != 1)
            return std::nullopt;
        return m_text[offset(index)];
    }

    bool is(qsizetype index, QChar unit) const { return singleUnit(index) == unit; }

    bool isNameCharacter(qsizetype index) const
    {
        const auto unit = singleUnit(index);
        return unit && FinalAnswerEnvelope::isNameCharacter(*unit);
    }

    bool isSkippableAfterName(qsizetype index) const
    {
        const auto unit = singleUnit(index);
        return unit && FinalAnswerEnvelope::isSkippableAfterName(*unit);
    }

    // White space by the first code point, so a CR LF pair is white space.
    bool isWhitespace(qsizetype index) const
    {
        // Every white-space code point lies in the basic plane, so the first unit decides.
        return index < count() && QChar::isSpace(char32_t(m_text[offset(index)].unicode()));
    }

    // Whether the characters from the index are those of an ASCII text, one by one.
    bool hasPrefixAt(qsizetype index, const QString& ascii) const
    {
        for (qsizetype step = 0; step < ascii.size(); ++step) {
            if (!is(index + step, ascii[step]))
                return false;
        }
        return true;
    }

    QString text(qsizetype fromIndex, qsizetype toIndex) const
    {
        return m_text.mid(offset(fromIndex), offset(toIndex) - offset(fromIndex));
    }

private:
    // Only a reference, so the text must outlive this object.
    const QString& m_text;
    std::vector<qsizetype> m_offsets;
};

// A tag read at a "<", with its end as a character index.
struct ReadTag {
    qsizetype endIndex = 0;
    bool isClosing = false;
    BoundaryKind kind;
};

// Where the name of a tool-call fragment begins, when the "<" starts one.
std::optional<qsizetype> toolCallFragmentNameStart(const Characters& characters, qsizetype lessThan)
{
    // The fragment counts only with one of our names behind it. In "<arg_key>quiverbox_final>"
    // that name begins 9 characters after the "<"; sizes can be added to indexes because each
    // matched unit is a character of its own.
    if (characters.hasPrefixAt(lessThan, argumentKeyAfterValue + ownNameStart))
        return lessThan + argumentKeyAfterValue.size();
    if (characters.hasPrefixAt(lessThan, argumentKey + ownNameStart))
        return lessThan + argumentKey.size();
    return std::nullopt;
}

std::optional<ReadTag> readToolCallFragment(const Characters& characters, qsizetype nameStart)
{
    qsizetype index = nameStart;
    while (characters.isNameCharacter(index))
        ++index;
    // The ">" must follow the name directly. The fragment is reported as a closing tag, so in an
    // open answer "42<arg_key>quiverbox_final>" ends it after 42.
    if (!characters.is(index, u'>'))
        return std::nullopt;
    return ReadTag{index + 1, true, {BoundaryKindCase::own, {}}};
}

std::optional<ReadTag> readTag(const Characters& characters, qsizetype lessThan)
{
    // Tried first, since the ordinary reading would stop at the name "arg_key" or "arg_value",
    // which has no kind. A fragment without its ">" is not read a second way.
    if (const auto nameStart = toolCallFragmentNameStart(characters, lessThan))
        return readToolCallFragment(characters, *nameStart);

    qsizetype index = lessThan + 1;
    const auto skipBlanks = [&] {
        while (characters.is(index, u' '))
            ++index;
    };
    skipBlanks();
    bool isClosing = false;
    if (characters.is(index, u'/')) {
        isClosing = true;
        ++index;
        skipBlanks();
    }
    const qsizetype nameStart = index;
    while (characters.isNameCharacter(index))
        ++index;
    const qsizetype nameEnd = index;
    // Lower-cased here, so "Answer" and "answer" name the same tag. An empty name, as in "<>", has
    // no kind.
    const auto kind = kindOfTagName(characters.text(nameStart, nameEnd).toLower());
    if (!kind)
        return std::nullopt;

    // Up to three stray characters may stand before the ">": "<answer />" uses two, and a fourth
    // makes it no tag.
    for (int skipped = 0; skipped < 3 && characters.isSkippableAfterName(index); ++skipped)
        ++index;
    if (characters.is(index, u'>'))
        return ReadTag{index + 1, isClosing, *kind};

    // "<quiverbox_" followed by a name and white space is our opening tag
    // cut short; only its first characters count as the tag.
    if (!isClosing && kind->kind == BoundaryKindCase::own && characters.hasPrefixAt(lessThan, ownTagStart)
        && characters.isWhitespace(nameEnd))
        return ReadTag{lessThan + ownTagStart.size(), false, *kind};
    return std::nullopt;
}

// What the acceptance of a tag looks at: the whole text, trimmed and lower-cased.
class AcceptanceContext {
public:
    explicit AcceptanceContext(const Characters& characters, const QString& text)
        : m_judgedText(text.trimmed().toLower())
        , m_judgedTextCharacters(QTextBoundaryFinder::Grapheme, m_judgedText)
    {
        m_firstNonWhitespace = 0;
        while (m_firstNonWhitespace < characters.count() && characters.isWhitespace(m_firstNonWhitespace))
            ++m_firstNonWhitespace;
        m_endOfNonWhitespace = characters.count();
        while (m_endOfNonWhitespace > m_firstNonWhitespace && characters.isWhitespace(m_endOfNonWhitespace - 1))
            --m_endOfNonWhitespace;
    }

    // How strict the test is depends on the kind. Our own tags count anywhere. A final wrapper may
    // open at the start of the text or, when the text ends with its closing tag, at the start of a
    // line, and closes only at the end. A plain wrapper has to enclose the whole text: in
    // "<answer>42</answer>" both tags are accepted, in "put <answer> here" the tag stays text.
    bool accepts(const ReadTag& tag, qsizetype lessThan, bool startsLine) const
    {
        const bool onlyWhitespaceBefore = lessThan <= m_firstNonWhitespace;
        const bool onlyWhitespaceAfter = tag.endIndex >= m_endOfNonWhitespace;
        const QString& name = tag.kind.name;
        switch (tag.kind.kind) {
        case BoundaryKindCase::own:
            return true;
        case BoundaryKindCase::finalWrapper:
            if (tag.isClosing)
                return onlyWhitespaceAfter;
            return onlyWhitespaceBefore || (startsLine && endsWithTag(closingTagNamed(name)));
        case BoundaryKindCase::wrapper:
            if (tag.isClosing)
                return onlyWhitespaceAfter && hasPrefixByCharacters(m_judgedText, openingTagNamed(name), m_judgedTextCharacters);
            return onlyWhitespaceBefore && endsWithTag(closingTagNamed(name));
        }
        return false;
    }

private:
    bool endsWithTag(const QString& closingTag) const
    {
        return hasSuffixByCharacters(m_judgedText, closingTag, m_judgedTextCharacters);
    }

    // Must stay declared above the finder: members are initialised in the order of their
    // declaration, and the finder is built from this text.
    QString m_judgedText;
    // Moving its position is no change to the context.
    mutable QTextBoundaryFinder m_judgedTextCharacters;
    qsizetype m_firstNonWhitespace = 0;
    qsizetype m_endOfNonWhitespace = 0;
};

qsizetype indexOfNextLineFeed(const Characters& characters, qsizetype from)
{
    qsizetype index = from;
    while (index < characters.count() && !characters.is(index, u'\n'))
        ++index;
    return index;
}

// One pass that keeps three states: start of a line, fenced block and inline code. Tags inside
// either kind of code stay text. The boundaries come out in the order of the text, as code-unit
// offsets and not as character indexes.
std::vector<Boundary> boundariesOf(const QString& text, const Characters& characters)
{
    const AcceptanceContext acceptance(characters, text);
    std::vector<Boundary> found;
    bool atLineStart = true;
    bool insideFence = false;
    bool insideInlineCode = false;
    qsizetype index = 0;
    while (index < characters.count()) {
        if (characters.is(index, u'\n')) {
            // Inline code ends with its line, so a lone backtick hides tags only up to the next
            // line feed.
            insideInlineCode = false;
            atLineStart = true;
            ++index;
            continue;
        }
        if (atLineStart && characters.hasPrefixAt(index, QStringLiteral("```"))) {
            // Skips the rest of the fence's line, so a language name or a tag on it is not read.
            // The line feed is left for the next turn, which marks the new line's start.
            index = indexOfNextLineFeed(characters, index);
            insideFence = !insideFence;
            atLineStart = false;
            continue;
        }
        if (!insideFence) {
            if (characters.is(index, u'`')) {
                insideInlineCode = !insideInlineCode;
            } else if (!insideInlineCode && characters.is(index, u'<')) {
                if (const auto tag = readTag(characters, index)) {
                    if (acceptance.accepts(*tag, index, atLineStart))
                        found.push_back({characters.offset(index), characters.offset(tag->endIndex), tag->isClosing,
                                         atLineStart});
                    // A tag that was read but not accepted is passed over whole as well, so its
                    // inside is not searched again.
                    index = tag->endIndex;
                    atLineStart = false;
                    continue;
                }
            }
        }
        // Blanks keep the line start, so an indented tag or fence still counts as starting its
        // line.
        if (!characters.isWhitespace(index))
            atLineStart = false;
        ++index;
    }
    return found;
}

QString joinedTextOf(const Characters& characters, qsizetype from, qsizetype to,
                     const std::vector<Boundary>& boundaries)
{
    QString joined;
    qsizetype position = characters.indexAt(from);
    const qsizetype toIndex = characters.indexAt(to);
    for (const Boundary& boundary : boundaries) {
        const qsizetype start = characters.indexAt(boundary.start);
        const qsizetype end = characters.indexAt(boundary.end);
        // Leaves out boundaries that reach outside the range, such as the opening tag before an
        // answer, and any that overlap a tag already removed.
        if (boundary.start < from || boundary.end > to || start < position)
            continue;
        qsizetype pieceEnd = start;
        // Removing the tag must not leave blanks dangling before a line break or the end.
        if (pieceEnd > position && (end == toIndex || characters.isWhitespace(end))) {
            // In "a <quiverbox_x> b" the blank before the tag goes and the one after it stays,
            // which gives "a b" with a single blank.
            while (pieceEnd > position && (characters.is(pieceEnd - 1, u' ') || characters.is(pieceEnd - 1, u'\t')))
                --pieceEnd;
        }
        joined += characters.text(position, pieceEnd);
        position = end;
    }
    joined += characters.text(position, toIndex);
    return joined;
}

qsizetype indexOfLastLessThan(const Characters& characters)
{
    for (qsizetype index = characters.count() - 1; index >= 0; --index) {
        if (characters.is(index, u'<'))
            return index;
    }
    return -1;
}

bool isUnfinishedTag(const QString& tail, const QString& tag)
{
    // Strictly shorter, because a complete tag is no longer unfinished: "<quiverbox_fi" fits, the
    // whole "<quiverbox_final>" does not.
    return tail.size() < tag.size() && tag.startsWith(tail);
}

} // namespace

std::optional<BoundaryKind> kindOfTagName(const QString& lowercasedName)
{
    // Our own prefixes come first: "quiverbox_final" also has a part "final", but as a final
    // wrapper it would be accepted in fewer places. The own kind carries no name, since accepts
    // does not compare it.
    for (const char16_t* prefix : ownPrefixes) {
        if (lowercasedName.startsWith(QStringView(prefix)))
            return BoundaryKind{BoundaryKindCase::own, {}};
    }
    const QStringList parts = nameParts(lowercasedName);
    const bool isWholeFinalName = std::any_of(wholeFinalNames.begin(), wholeFinalNames.end(),
                                              [&](const char16_t* name) { return lowercasedName == QStringView(name); });
    // Both "final_answer" and "finalanswer" are final wrappers. Of the remaining names the last
    // part decides: "my-answer" is a plain wrapper, "answer_key" is none.
    if (parts.contains(QStringLiteral("final")) || isWholeFinalName)
        return BoundaryKind{BoundaryKindCase::finalWrapper, lowercasedName};
    if (!parts.isEmpty()) {
        const QString& lastPart = parts.last();
        for (const char16_t* wrapperPart : wrapperLastParts) {
            if (lastPart == QStringView(wrapperPart))
                return BoundaryKind{BoundaryKindCase::wrapper, lowercasedName};
        }
    }
    return std::nullopt;
}

QStringList nameParts(const QString& name)
{
    QStringList parts;
    QString part;
    for (const QChar character : name) {
        if (character == u'_' || character == u'-') {
            // Empty parts are dropped: "__final--answer_" gives "final" and "answer".
            if (!part.isEmpty())
                parts.append(part);
            part.clear();
        } else {
            part += character;
        }
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts;
}

std::optional<Tag> parseTag(const QString& text, qsizetype lessThanPosition)
{
    const Characters characters(text);
    const qsizetype index = characters.indexAt(lessThanPosition);
    // Refuses a position inside a character and a "<" joined with a combining mark. is() comes
    // first because it also fails past the end, where there may be no offset to read. Whether the
    // tag would be accepted as a boundary is not tested here.
    if (!characters.is(index, u'<') || characters.offset(index) != lessThanPosition)
        return std::nullopt;
    const auto tag = readTag(characters, index);
    if (!tag)
        return std::nullopt;
    return Tag{characters.offset(tag->endIndex), tag->isClosing, tag->kind};
}

std::vector<Boundary> boundaries(const QString& text)
{
    return boundariesOf(text, Characters(text));
}

bool endsWithClosingTag(const QString& text, const QString& lowercasedName)
{
    // The text is lower-cased but the name is not, so the caller has to pass the name in lower
    // case.
    const QString judged = text.trimmed().toLower();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, judged);
    return hasSuffixByCharacters(judged, closingTagNamed(lowercasedName), characters);
}

QString joinedText(const QString& text, qsizetype from, qsizetype to, const std::vector<Boundary>& boundaries)
{
    return joinedTextOf(Characters(text), from, to, boundaries);
}

std::optional<QString> enclosedAnswer(const QString& text, bool dropPartialTag)
{
    const Characters characters(text);
    const std::vector<Boundary> found = boundariesOf(text, characters);
    const auto opening = std::find_if(found.begin(), found.end(),
                                      [](const Boundary& boundary) { return !boundary.isClosing && boundary.startsLine; });
    if (opening == found.end())
        return std::nullopt;
    // Any accepted closing tag ends the answer; names are not matched.
    const auto closing = std::find_if(found.begin(), found.end(), [&](const Boundary& boundary) {
        return boundary.isClosing && boundary.start >= opening->end;
    });
    // Without a closing tag the answer runs to the end, as it does while a text is still arriving.
    // Accepted tags in between are cut out by joinedTextOf.
    const qsizetype answerEnd = closing == found.end() ? text.size() : closing->start;
    const QString answer = joinedTextOf(characters, opening->end, answerEnd, found);
    return dropPartialTag ? droppingPartialTag(answer) : answer;
}

QString droppingPartialTag(const QString& text)
{
    const Characters characters(text);
    // Only the last "<" can begin a tag that is still unfinished. "42</quiverbox_fi" becomes "42",
    // while "a < b" stays as it is, because a blank follows the "<".
    const qsizetype lessThan = indexOfLastLessThan(characters);
    if (lessThan < 0)
        return text;
    const qsizetype cut = characters.offset(lessThan);
    const QString tail = text.mid(cut);
    if (isUnfinishedTag(tail, finalOpeningTag) || isUnfinishedTag(tail, finalClosingTag) || looksLikeFinalTagStart(tail))
        return text.left(cut);
    return text;
}

bool looksLikeFinalTagStart(const QString& tail)
{
    if (!tail.startsWith(u'<'))
        return false;
    QStringView rest = QStringView(tail).mid(1);
    if (rest.startsWith(u'/'))
        rest = rest.mid(1);
    if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), isNameCharacter))
        return false;
    const QString lowered = rest.toString().toLower();
    const QString finalWord = QStringLiteral("final");
    // Matched both ways: "fi" may still grow into "final", and "final_ans" already goes beyond it.
    return lowered.startsWith(finalWord) || finalWord.startsWith(lowered);
}

QString stripped(const QString& text)
{
    const Characters characters(text);
    const std::vector<Boundary> found = boundariesOf(text, characters);
    // Without tags the text comes back unchanged, outer white space included; it is trimmed only
    // when a tag was found.
    if (found.empty())
        return text;
    return joinedTextOf(characters, 0, text.size(), found).trimmed();
}

QString finalAnswer(const QString& text)
{
    // An answer of white space alone is not used: "Hi" on one line and an empty quiverbox_final
    // pair on the next give "Hi" through stripped.
    if (const auto answer = enclosedAnswer(text, false); answer && !answer->trimmed().isEmpty())
        return *answer;
    return stripped(text);
}

std::optional<QString> streamingAnswer(const QString& text)
{
    return enclosedAnswer(text, true);
}

QString displayText(const QString& text)
{
    // Unlike in finalAnswer, an empty enclosed answer is returned as it is, so text before the
    // opening tag disappears as soon as that tag is complete. Until then an unfinished tag at the
    // end is cut off before the rest is stripped.
    if (auto answer = streamingAnswer(text))
        return *answer;
    return stripped(droppingPartialTag(text));
}

} // namespace duzudevi::FinalAnswerEnvelope
