#include "ToolEngine/SearchRequiredText.h"

#include "Json/FirstMarkedByte.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstring>

namespace duzudevi {

namespace {

// Shorter runs are found on nearly every line and would only add work.
constexpr qsizetype shortestRequiredText = 3;
// Each alternative costs one more pass over a file.
constexpr qsizetype mostAlternatives = 8;

bool isPatternLetterOrDigit(char16_t character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z')
        || (character >= u'0' && character <= u'9');
}

// Escapes of a letter that stand for a class, an anchor or a control
// character: each ends a run and takes no more characters. Other letters and
// digits (\x41, \u00e9, \p{L}, \1, \Q...) could stand for anything.
bool isShortPatternEscape(char16_t letter)
{
    return QStringView(u"dDwWsSbBhHvVRXAzZGntrfea").contains(QChar(letter));
}

class RequiredRuns {
public:
    void add(char16_t character) { m_current += char(character); }
    void end()
    {
        m_runs.append(m_current);
        m_current.clear();
    }
    // A quantifier makes the character before it optional or repeated.
    void dropLast()
    {
        if (!m_current.isEmpty())
            m_current.chop(1);
        end();
    }
    QByteArray longest()
    {
        end();
        const auto isShorter = [](const QByteArray& left, const QByteArray& right) {
            return left.size() < right.size();
        };
        return *std::max_element(m_runs.begin(), m_runs.end(), isShorter);
    }

private:
    QByteArray m_current;
    QList<QByteArray> m_runs;
};

// The longest run of plain characters before the first group, set, interval
// or escape that could stand for anything.
QByteArray longestRequiredRun(const QString& pattern)
{
    RequiredRuns runs;
    for (qsizetype index = 0; index < pattern.size(); ++index) {
        const char16_t character = pattern[index].unicode();
        if (character == u'\\') {
            if (index + 1 >= pattern.size())
                break;
            const char16_t escaped = pattern[++index].unicode();
            if (escaped < 0x80 && !isPatternLetterOrDigit(escaped))
                runs.add(escaped);
            else if (isShortPatternEscape(escaped))
                runs.end();
            else
                break;
            continue;
        }
        if (character == u'*' || character == u'+' || character == u'?') {
            runs.dropLast();
            continue;
        }
        if (character == u'{') {
            runs.dropLast();
            break;
        }
        if (character == u'(' || character == u'[' || character == u')' || character == u']' || character == u'}')
            break;
        if (character == u'.' || character == u'^' || character == u'$' || character >= 0x80 || character < 0x20)
            runs.end();
        else
            runs.add(character);
    }
    return runs.longest();
}

// The alternatives of a pattern without groups, split at every "|" that is
// not escaped. One inside a set splits wrongly, but harmlessly: the real
// alternatives start where pieces start and their runs end before any set,
// so the runs of extra pieces only add more texts that may match.
std::optional<QStringList> searchAlternatives(const QString& pattern)
{
    if (pattern.contains(u'('))
        return std::nullopt;
    QStringList pieces{QString()};
    for (qsizetype index = 0; index < pattern.size(); ++index) {
        if (pattern[index] == u'|') {
            pieces.append(QString());
            continue;
        }
        pieces.last() += pattern[index];
        if (pattern[index] == u'\\' && index + 1 < pattern.size())
            pieces.last() += pattern[++index];
    }
    if (pieces.size() > mostAlternatives)
        return std::nullopt;
    return pieces;
}

} // namespace

std::optional<SearchRequiredText> SearchRequiredText::of(const QString& pattern, bool caseSensitive)
{
    const std::optional<QStringList> alternatives = searchAlternatives(pattern);
    QByteArrayList texts;
    if (alternatives) {
        for (const QString& alternative : *alternatives)
            texts.append(longestRequiredRun(alternative));
    } else if (!pattern.contains(u'|')) {
        texts.append(longestRequiredRun(pattern));
    }
    if (texts.isEmpty())
        return std::nullopt;
    for (const QByteArray& text : texts) {
        if (text.size() < shortestRequiredText)
            return std::nullopt;
    }
    return SearchRequiredText(texts, caseSensitive);
}

SearchRequiredText::SearchRequiredText(const QByteArrayList& texts, bool caseSensitive)
{
    for (const QByteArray& text : texts) {
        m_runs.append(caseSensitive ? text : text.toLower());
        m_finders.emplace_back(m_runs.last(), caseSensitive);
    }
}

QByteArrayList SearchRequiredText::texts() const
{
    return m_runs;
}

bool SearchRequiredText::mayMatch(QByteArrayView bytes) const
{
    return !isPlainAscii(bytes) || occursIn(bytes);
}

bool SearchRequiredText::occursIn(QByteArrayView bytes) const
{
    return std::any_of(m_finders.begin(), m_finders.end(),
                       [bytes](const AsciiTextFinder& finder) { return finder.occursIn(bytes); });
}

// A zero byte may be half of a UTF-16 character. The bytes are folded
// sixty-four at a time into four vectors, written out with vector types: the
// loop over single bytes that was left to the compiler to vectorize took
// Clang three times as long as GCC. The last few bytes are folded one by one.
bool SearchRequiredText::isPlainAscii(QByteArrayView bytes)
{
    using SixteenBytes = unsigned char __attribute__((vector_size(16)));
    constexpr qsizetype lanes = 4;
    constexpr qsizetype blockSize = lanes * qsizetype(sizeof(SixteenBytes));
    std::array<SixteenBytes, lanes> highBits{};
    std::array<SixteenBytes, lanes> zeros{};
    qsizetype start = 0;
    for (; start + blockSize <= bytes.size(); start += blockSize) {
        for (qsizetype lane = 0; lane < lanes; ++lane) {
            SixteenBytes sixteen;
            std::memcpy(&sixteen, bytes.data() + start + lane * qsizetype(sizeof sixteen), sizeof sixteen);
            highBits[size_t(lane)] |= sixteen;
            zeros[size_t(lane)] |= reinterpret_cast<SixteenBytes>(sixteen == 0);
        }
    }
    const SixteenBytes blockHighBits = highBits[0] | highBits[1] | highBits[2] | highBits[3];
    const SixteenBytes blockZeros = zeros[0] | zeros[1] | zeros[2] | zeros[3];
    if (markedByteBits(blockHighBits) != 0 || markedByteBits(blockZeros) != 0)
        return false;
    unsigned char restHighBits = 0;
    bool restHasZero = false;
    for (const char byte : bytes.sliced(start)) {
        restHighBits |= static_cast<unsigned char>(byte);
        restHasZero |= byte == 0;
    }
    return restHighBits < 0x80 && !restHasZero;
}

} // namespace duzudevi
