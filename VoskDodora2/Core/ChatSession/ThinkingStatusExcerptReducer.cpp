#include "Core/ChatSession/ThinkingStatusExcerptReducer.h"

#include "Text/CharacterLimit.h"

#include <QChar>
#include <QList>
#include <QStringView>

namespace vosk {

namespace {

bool isLineBreak(char32_t scalar)
{
    return scalar == U'\n' || scalar == U'\r';
}

bool isTerminator(char32_t scalar)
{
    return scalar == U'.' || scalar == U'!' || scalar == U'?';
}

qsizetype lastWhiteSpaceIndex(const QString& text)
{
    for (qsizetype index = text.size() - 1; index >= 0; --index) {
        if (text.at(index).isSpace())
            return index;
    }
    return -1;
}

} // namespace

std::optional<QString> ThinkingStatusExcerptReducer::update(const QString& thinkingText)
{
    // A new reasoning block: read it from its beginning. Whole scalars
    // extend a text in UTF-16 exactly when they extend it in UTF-8, and the
    // comparison needs no conversion of the whole text on every update.
    if (!thinkingText.startsWith(m_readText))
        *this = ThinkingStatusExcerptReducer();
    // A scalar cut in half by the stream is read once its second half arrives.
    const bool endsInHalfScalar = !thinkingText.isEmpty() && thinkingText.back().isHighSurrogate();
    const qsizetype readable = thinkingText.size() - (endsInHalfScalar ? 1 : 0);
    const QString unread = thinkingText.mid(m_readText.size(), readable - m_readText.size());
    for (const uint scalar : unread.toUcs4())
        readScalar(char32_t(scalar));
    m_readText = thinkingText.left(readable);

    const std::optional<SentenceSegment> shown = candidate();
    if (!shown)
        return m_displayedExcerpt;
    const bool moves = !m_displayedSegmentStartOffset || shown->isComplete
        || shown->startOffset == *m_displayedSegmentStartOffset
        || duzudevi::hasMoreCharactersThan(shown->text, replacingLength - 1);
    if (moves) {
        m_displayedSegmentStartOffset = shown->startOffset;
        m_displayedExcerpt = excerpt(shown->text, shown->isComplete);
    }
    return m_displayedExcerpt;
}

void ThinkingStatusExcerptReducer::readScalar(char32_t scalar)
{
    if (isLineBreak(scalar)) {
        closeOpenSentence();
    } else if (QChar::isSpace(scalar)) {
        if (m_openEndsOnTerminator) {
            closeOpenSentence();
        } else if (!m_openText.isEmpty() && !m_openEndsInSpace) {
            appendToOpen(U' ');
            m_openEndsInSpace = true;
        }
    } else {
        if (!m_openStartOffset)
            m_openStartOffset = m_readScalarCount;
        appendToOpen(scalar);
        m_openEndsInSpace = false;
        m_openEndsOnTerminator = isTerminator(scalar);
    }
    ++m_readScalarCount;
}

void ThinkingStatusExcerptReducer::appendToOpen(char32_t scalar)
{
    // A text without sentence breaks must not grow the state without bound.
    if (m_openScalarCount >= openScalarLimit)
        return;
    m_openText.append(QString::fromUcs4(&scalar, 1));
    ++m_openScalarCount;
}

void ThinkingStatusExcerptReducer::closeOpenSentence()
{
    const QString trimmed = m_openText.trimmed();
    if (m_openStartOffset && !trimmed.isEmpty())
        m_lastSentence = SentenceSegment{*m_openStartOffset, trimmed, true};
    m_openText.clear();
    m_openScalarCount = 0;
    m_openStartOffset.reset();
    m_openEndsInSpace = false;
    m_openEndsOnTerminator = false;
}

std::optional<ThinkingStatusExcerptReducer::SentenceSegment> ThinkingStatusExcerptReducer::candidate() const
{
    const QString trimmed = m_openText.trimmed();
    if (m_openStartOffset && !trimmed.isEmpty())
        return SentenceSegment{*m_openStartOffset, trimmed, m_openEndsOnTerminator};
    return m_lastSentence;
}

QString ThinkingStatusExcerptReducer::excerpt(const QString& text, bool isComplete)
{
    if (!duzudevi::hasMoreCharactersThan(text, excerptLength)) {
        if (isComplete || text.endsWith(ellipsis))
            return text;
        return text + ellipsis;
    }
    QString prefix = duzudevi::firstCharacters(text, excerptLength);
    // Cut back to the last word boundary so the line does not end mid-word.
    const qsizetype space = lastWhiteSpaceIndex(prefix);
    if (space >= 0)
        prefix.truncate(space);
    return prefix.trimmed() + ellipsis;
}

} // namespace vosk
