#pragma once

#include <QString>

#include <optional>

namespace vosk {

// Turns a growing thinking text into the one line a turn shows as its
// status: reads only what was added since the last call, cuts it into
// sentences, and moves the line on only to a finished sentence, the same
// sentence grown, or one long enough not to flicker as a fragment.
class ThinkingStatusExcerptReducer {
public:
    // A read sentence: where its first visible scalar stands, its trimmed text.
    struct SentenceSegment {
        qsizetype startOffset = 0;
        QString text;
        bool isComplete = false;

        bool operator==(const SentenceSegment&) const = default;
    };

    // The open sentence keeps at most this many scalars.
    static constexpr qsizetype openScalarLimit = 280;
    // An unfinished new sentence shorter than this does not replace the shown line.
    static constexpr qsizetype replacingLength = 24;
    // The shown line's characters before its ellipsis.
    static constexpr qsizetype excerptLength = 140;
    static inline const QString ellipsis = QStringLiteral("\u2026");

    // Takes the whole thinking text streamed so far; gives the line to show.
    // A text that does not extend the last one starts the reading over.
    std::optional<QString> update(const QString& thinkingText);

private:
    void readScalar(char32_t scalar);
    void appendToOpen(char32_t scalar);
    void closeOpenSentence();
    std::optional<SentenceSegment> candidate() const;
    static QString excerpt(const QString& text, bool isComplete);

    QString m_readText;
    qsizetype m_readScalarCount = 0;
    std::optional<SentenceSegment> m_lastSentence;
    QString m_openText;
    qsizetype m_openScalarCount = 0;
    std::optional<qsizetype> m_openStartOffset;
    bool m_openEndsInSpace = false;
    bool m_openEndsOnTerminator = false;
    std::optional<qsizetype> m_displayedSegmentStartOffset;
    std::optional<QString> m_displayedExcerpt;
};

} // namespace vosk
