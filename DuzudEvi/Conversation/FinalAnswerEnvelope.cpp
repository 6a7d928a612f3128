#include "Conversation/FinalAnswerEnvelope.h"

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
// Appends to `offsets` where each character of the text from `from` on
// ends; `from` must be where a character begins.
void appendCharacterEnds(const QString& text, qsizetype from, std::vector<qsizetype>& offsets)
{
    const QString rest = text.mid(from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest);
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
        offsets.push_back(from + next);
    if (offsets.back() != text.size())
        offsets.push_back(text.size());
}

std::vector<qsizetype> characterOffsets(const QString& text)
{
    std::vector<qsizetype> offsets{0};
    appendCharacterEnds(text, 0, offsets);
    return offsets;
}

// Whether the code unit at the position is a character of its own. Around a
// single code unit only its two neighbours decide, so a few units either side
// are read, not the whole text.
bool isWholeCharacterAt(const QString& text, qsizetype position)
{
    constexpr qsizetype reach = 4;
    qsizetype begin = qMax<qsizetype>(0, position - reach);
    qsizetype end = qMin(text.size(), position + 1 + reach);
    if (begin > 0 && text[begin].isLowSurrogate())
        --begin;
    if (end < text.size() && text[end - 1].isHighSurrogate())
        ++end;
    const QString around = text.mid(begin, end - begin);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, around);
    finder.setPosition(position - begin);
    if (!finder.isAtBoundary())
        return false;
    finder.setPosition(position + 1 - begin);
    return finder.isAtBoundary();
}

class Characters {
public:
    // The offsets are those of characterOffsets(text), and outlive this.
    Characters(const QString& text, const std::vector<qsizetype>& offsets)
        : m_text(text)
        , m_offsets(offsets)
    {
    }

    qsizetype count() const { return qsizetype(m_offsets.size()) - 1; }
    qsizetype offset(qsizetype index) const { return m_offsets[size_t(index)]; }

    // The index of the character that begins at the offset, or the next one after it.
    qsizetype indexAt(qsizetype offset) const
    {
        return qsizetype(std::lower_bound(m_offsets.begin(), m_offsets.end(), offset) - m_offsets.begin());
    }

    // The character's code unit, or nothing for a character of several units.
    std::optional<QChar> singleUnit(qsizetype index) const
    {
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
    const QString& m_text;
    const std::vector<qsizetype>& m_offsets;
};

// A text with its characters, for the one-off readings below.
struct ReadText {
    explicit ReadText(const QString& text)
        : offsets(characterOffsets(text))
        , characters(text, offsets)
    {
    }

    std::vector<qsizetype> offsets;
    Characters characters;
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
    if (!characters.is(index, u'>'))
        return std::nullopt;
    return ReadTag{index + 1, true, {BoundaryKindCase::own, {}}};
}

std::optional<ReadTag> readTag(const Characters& characters, qsizetype lessThan)
{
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
    const auto kind = kindOfTagName(characters.text(nameStart, nameEnd).toLower());
    if (!kind)
        return std::nullopt;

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

// The text as acceptance judges it (trimmed and lower-cased) is only ever
// compared at its two ends, with tags of ASCII name characters; so only a
// few characters at each end are lowered, never the whole text. Lowering maps
// each code point alone, and whether a tag's "<" or its end starts a new
// character depends only on the code points next to it, so the ends read
// alone answer as the whole text would.
class JudgedEnds {
public:
    explicit JudgedEnds(const QString& text)
        : m_text(text)
    {
        while (m_start < text.size() && text[m_start].isSpace())
            ++m_start;
        m_end = text.size();
        while (m_end > m_start && text[m_end - 1].isSpace())
            --m_end;
    }

    bool startsWith(const QString& tag) const
    {
        qsizetype length = qMin(m_end - m_start, tag.size() + margin);
        if (m_start + length < m_end && m_text[m_start + length - 1].isHighSurrogate())
            ++length;
        const QString judged = m_text.mid(m_start, length).toLower();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, judged);
        return hasPrefixByCharacters(judged, tag, finder);
    }

    bool endsWith(const QString& tag) const
    {
        qsizetype begin = qMax(m_start, m_end - tag.size() - margin);
        if (begin > m_start && m_text[begin].isLowSurrogate())
            --begin;
        const QString judged = m_text.mid(begin, m_end - begin).toLower();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, judged);
        return hasSuffixByCharacters(judged, tag, finder);
    }

private:
    // Code units read beyond the tag: enough for the neighbouring code point.
    static constexpr qsizetype margin = 8;

    const QString& m_text;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
};

// What the acceptance of a tag looks at: the whole text, trimmed and lower-cased.
class AcceptanceContext {
public:
    explicit AcceptanceContext(const Characters& characters, const QString& text)
        : m_judgedEnds(text)
    {
        m_firstNonWhitespace = 0;
        while (m_firstNonWhitespace < characters.count() && characters.isWhitespace(m_firstNonWhitespace))
            ++m_firstNonWhitespace;
        m_endOfNonWhitespace = characters.count();
        while (m_endOfNonWhitespace > m_firstNonWhitespace && characters.isWhitespace(m_endOfNonWhitespace - 1))
            --m_endOfNonWhitespace;
    }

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
            return onlyWhitespaceBefore || (startsLine && m_judgedEnds.endsWith(closingTagNamed(name)));
        case BoundaryKindCase::wrapper:
            if (tag.isClosing)
                return onlyWhitespaceAfter && m_judgedEnds.startsWith(openingTagNamed(name));
            return onlyWhitespaceBefore && m_judgedEnds.endsWith(closingTagNamed(name));
        }
        return false;
    }

private:
    JudgedEnds m_judgedEnds;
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

// Where the run of backticks that closes a fence ends. What follows on that
// line is outside the code again: a model often closes its answer right after
// its last block ("```</quiverbox_final>"). Only an opening fence's line holds
// an info string to skip.
qsizetype indexAfterBackticks(const Characters& characters, qsizetype from)
{
    qsizetype index = from;
    while (index < characters.count() && characters.is(index, u'`'))
        ++index;
    return index;
}

// A tag met by the scan, before it is judged.
struct FoundTag {
    qsizetype lessThan = 0;
    ReadTag tag;
    bool startsLine = false;
};

// Where the scan stands. Tags never hold a line feed, and nothing read before
// a line feed looks past it, so the state just after a line feed stays the
// same however the text goes on.
struct ScanState {
    qsizetype index = 0;
    bool atLineStart = true;
    bool insideFence = false;
    bool insideInlineCode = false;
    // Tags found before the index.
    std::size_t tagCount = 0;
};

// Scans from the state to the end of the text for tags outside code; gives
// the state just after the last line feed met (or the state it began with).
ScanState scanTags(const Characters& characters, ScanState& state, std::vector<FoundTag>& found)
{
    ScanState lastLineStart = state;
    qsizetype& index = state.index;
    while (index < characters.count()) {
        if (characters.is(index, u'\n')) {
            state.insideInlineCode = false;
            state.atLineStart = true;
            ++index;
            state.tagCount = found.size();
            lastLineStart = state;
            continue;
        }
        if (state.atLineStart && characters.hasPrefixAt(index, QStringLiteral("```"))) {
            index = state.insideFence ? indexAfterBackticks(characters, index) : indexOfNextLineFeed(characters, index);
            state.insideFence = !state.insideFence;
            state.atLineStart = false;
            continue;
        }
        if (!state.insideFence) {
            if (characters.is(index, u'`')) {
                state.insideInlineCode = !state.insideInlineCode;
            } else if (!state.insideInlineCode && characters.is(index, u'<')) {
                if (const auto tag = readTag(characters, index)) {
                    found.push_back({index, *tag, state.atLineStart});
                    index = tag->endIndex;
                    state.atLineStart = false;
                    continue;
                }
            }
        }
        if (!characters.isWhitespace(index))
            state.atLineStart = false;
        ++index;
    }
    state.tagCount = found.size();
    return lastLineStart;
}

std::vector<Boundary> acceptedBoundaries(const QString& text, const Characters& characters,
                                         const std::vector<FoundTag>& tags)
{
    const AcceptanceContext acceptance(characters, text);
    std::vector<Boundary> accepted;
    for (const FoundTag& found : tags) {
        if (acceptance.accepts(found.tag, found.lessThan, found.startsLine))
            accepted.push_back({characters.offset(found.lessThan), characters.offset(found.tag.endIndex),
                                found.tag.isClosing, found.startsLine});
    }
    return accepted;
}

std::vector<Boundary> boundariesOf(const QString& text, const Characters& characters)
{
    ScanState state;
    std::vector<FoundTag> tags;
    scanTags(characters, state, tags);
    return acceptedBoundaries(text, characters, tags);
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
        if (boundary.start < from || boundary.end > to || start < position)
            continue;
        qsizetype pieceEnd = start;
        // Removing the tag must not leave blanks dangling before a line break or the end.
        if (pieceEnd > position && (end == toIndex || characters.isWhitespace(end))) {
            while (pieceEnd > position && (characters.is(pieceEnd - 1, u' ') || characters.is(pieceEnd - 1, u'\t')))
                --pieceEnd;
        }
        joined += characters.text(position, pieceEnd);
        position = end;
    }
    joined += characters.text(position, toIndex);
    return joined;
}

// Where a tag the text ends inside would start: a "<" of its own, an optional
// "/" and name characters up to the end. Only that tail is read, since a
// partial tag can stand nowhere else; -1 when the text ends otherwise.
qsizetype partialTagStart(const QString& text)
{
    qsizetype start = text.size();
    while (start > 0 && isNameCharacter(text[start - 1]))
        --start;
    if (start > 0 && text[start - 1] == u'/')
        --start;
    const qsizetype lessThan = start - 1;
    if (lessThan < 0 || text[lessThan] != u'<' || !isWholeCharacterAt(text, lessThan))
        return -1;
    return lessThan;
}

std::optional<QString> answerBetween(const QString& text, const Characters& characters,
                                     const std::vector<Boundary>& found, bool dropPartialTag)
{
    const auto opening = std::find_if(found.begin(), found.end(),
                                      [](const Boundary& boundary) { return !boundary.isClosing && boundary.startsLine; });
    if (opening == found.end())
        return std::nullopt;
    // Any accepted closing tag ends the answer; names are not matched.
    const auto closing = std::find_if(found.begin(), found.end(), [&](const Boundary& boundary) {
        return boundary.isClosing && boundary.start >= opening->end;
    });
    const qsizetype answerEnd = closing == found.end() ? text.size() : closing->start;
    const QString answer = joinedTextOf(characters, opening->end, answerEnd, found);
    return dropPartialTag ? droppingPartialTag(answer) : answer;
}

bool isUnfinishedTag(const QString& tail, const QString& tag)
{
    return tail.size() < tag.size() && tag.startsWith(tail);
}

} // namespace

std::optional<BoundaryKind> kindOfTagName(const QString& lowercasedName)
{
    for (const char16_t* prefix : ownPrefixes) {
        if (lowercasedName.startsWith(QStringView(prefix)))
            return BoundaryKind{BoundaryKindCase::own, {}};
    }
    const QStringList parts = nameParts(lowercasedName);
    const bool isWholeFinalName = std::any_of(wholeFinalNames.begin(), wholeFinalNames.end(),
                                              [&](const char16_t* name) { return lowercasedName == QStringView(name); });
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
    const ReadText read(text);
    const Characters& characters = read.characters;
    const qsizetype index = characters.indexAt(lessThanPosition);
    if (!characters.is(index, u'<') || characters.offset(index) != lessThanPosition)
        return std::nullopt;
    const auto tag = readTag(characters, index);
    if (!tag)
        return std::nullopt;
    return Tag{characters.offset(tag->endIndex), tag->isClosing, tag->kind};
}

std::vector<Boundary> boundaries(const QString& text)
{
    return boundariesOf(text, ReadText(text).characters);
}

bool endsWithClosingTag(const QString& text, const QString& lowercasedName)
{
    const QString judged = text.trimmed().toLower();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, judged);
    return hasSuffixByCharacters(judged, closingTagNamed(lowercasedName), characters);
}

QString joinedText(const QString& text, qsizetype from, qsizetype to, const std::vector<Boundary>& boundaries)
{
    return joinedTextOf(ReadText(text).characters, from, to, boundaries);
}

std::optional<QString> enclosedAnswer(const QString& text, bool dropPartialTag)
{
    const ReadText read(text);
    return answerBetween(text, read.characters, boundariesOf(text, read.characters), dropPartialTag);
}

QString droppingPartialTag(const QString& text)
{
    const qsizetype cut = partialTagStart(text);
    if (cut < 0)
        return text;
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
    return lowered.startsWith(finalWord) || finalWord.startsWith(lowered);
}

QString stripped(const QString& text)
{
    const ReadText read(text);
    const Characters& characters = read.characters;
    const std::vector<Boundary> found = boundariesOf(text, characters);
    if (found.empty())
        return text;
    return joinedTextOf(characters, 0, text.size(), found).trimmed();
}

QString finalAnswer(const QString& text)
{
    if (const auto answer = enclosedAnswer(text, false); answer && !answer->trimmed().isEmpty())
        return *answer;
    return stripped(text);
}

std::optional<QString> streamingAnswer(const QString& text)
{
    return enclosedAnswer(text, true);
}

struct StreamingAnswerReader::State {
    QString text;
    // The characters' offsets: final up to the committed line start, the
    // rest those of the last text read.
    std::vector<qsizetype> offsets{0};
    // The scan as it stood at the last line start; nothing before it is read again.
    ScanState committed;
    // Tags found; those before the committed line start are final.
    std::vector<FoundTag> tags;
};

StreamingAnswerReader::StreamingAnswerReader()
    : m_state(std::make_unique<State>())
{
}

StreamingAnswerReader::~StreamingAnswerReader() = default;

std::optional<QString> StreamingAnswerReader::read(const QString& text)
{
    if (!text.startsWith(m_state->text))
        *m_state = State{};
    State& state = *m_state;
    state.offsets.resize(std::size_t(state.committed.index) + 1);
    state.tags.erase(state.tags.begin() + qsizetype(state.committed.tagCount), state.tags.end());
    appendCharacterEnds(text, state.offsets.back(), state.offsets);
    const Characters characters(text, state.offsets);
    ScanState scan = state.committed;
    state.committed = scanTags(characters, scan, state.tags);
    state.text = text;
    return answerBetween(text, characters, acceptedBoundaries(text, characters, state.tags), true);
}

QString displayText(const QString& text)
{
    if (auto answer = streamingAnswer(text))
        return *answer;
    return stripped(droppingPartialTag(text));
}

} // namespace duzudevi::FinalAnswerEnvelope
