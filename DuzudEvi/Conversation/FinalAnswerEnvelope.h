#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {

// Finds the answer meant for the person in a model's output: the text between
// our own "<quiverbox_final>" tags, or inside a final-answer or answer tag of
// the model's own, without fragments of tool-call syntax. Works on finished
// texts and on texts that are still streaming.
//
// Texts are read as user-perceived characters (grapheme clusters); every
// position below is a UTF-16 offset into the text and always falls on a
// character boundary.
namespace FinalAnswerEnvelope {

// The answer of a finished response.
QString finalAnswer(const QString& text);
// The text with every accepted tag removed, trimmed; a text without tags comes back unchanged.
QString stripped(const QString& text);
// The answer of a response that is still streaming, without a tag that has only begun to arrive.
std::optional<QString> streamingAnswer(const QString& text);
// What to show of a streaming response.
QString displayText(const QString& text);

// Reads a response as it streams in, each text the whole output so far:
// where a text goes on from the one read before, only its last line is read
// again (a text that does not restarts the reading). Each read gives what
// streamingAnswer gives for the same text, without reading it all again.
class StreamingAnswerReader {
public:
    StreamingAnswerReader();
    ~StreamingAnswerReader();
    StreamingAnswerReader(const StreamingAnswerReader&) = delete;
    StreamingAnswerReader& operator=(const StreamingAnswerReader&) = delete;

    std::optional<QString> read(const QString& text);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The steps the functions above are made of.

enum class BoundaryKindCase { finalWrapper, wrapper, own };

// What a tag name is. Wrappers keep their lower-cased name; our own tags have none.
struct BoundaryKind {
    BoundaryKindCase kind = BoundaryKindCase::own;
    QString name;

    bool operator==(const BoundaryKind&) const = default;
};

// One accepted tag: from its "<" to just after its end.
struct Boundary {
    qsizetype start = 0;
    qsizetype end = 0;
    bool isClosing = false;
    // Only white space stood between the previous line feed (or the start of the text) and the "<".
    bool startsLine = false;

    bool operator==(const Boundary&) const = default;
};

// A tag as read at a "<", before it is judged.
struct Tag {
    qsizetype end = 0;
    bool isClosing = false;
    BoundaryKind kind;

    bool operator==(const Tag&) const = default;
};

std::optional<BoundaryKind> kindOfTagName(const QString& lowercasedName);
QStringList nameParts(const QString& name);
std::optional<Tag> parseTag(const QString& text, qsizetype lessThanPosition);
std::vector<Boundary> boundaries(const QString& text);
bool endsWithClosingTag(const QString& text, const QString& lowercasedName);
QString joinedText(const QString& text, qsizetype from, qsizetype to, const std::vector<Boundary>& boundaries);
std::optional<QString> enclosedAnswer(const QString& text, bool dropPartialTag);
QString droppingPartialTag(const QString& text);
bool looksLikeFinalTagStart(const QString& tail);

} // namespace FinalAnswerEnvelope
} // namespace duzudevi
