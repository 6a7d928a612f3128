#pragma once

#include "Core/ChatSession/InlineMarkdown.h"
#include "Views/Markdown/LinkDetector.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// A chat text read for showing: the runs of its inline markdown, their plain
// text, and the addresses detected in that text. When the text only grows,
// as a streamed answer does, it is read again from the last point where
// reading could change, not from its start.
class MarkdownReading {
public:
    struct Link {
        // In characters of the plain text.
        qsizetype start = 0;
        qsizetype length = 0;
        QString address;

        bool operator==(const Link&) const = default;
    };

    // With the application's shared detector, or none (no links detected).
    MarkdownReading();
    explicit MarkdownReading(const LinkDetector* detector);

    // Reads the content and gives the offset in the plain text from which
    // runs and links changed; none when the content is the same.
    std::optional<qsizetype> setContent(const QString& content);
    // The offset in the plain text from which reading the content would
    // change runs and links, without reading it.
    qsizetype changeFrom(const QString& content) const;

    const QString& content() const { return m_content; }
    // The runs' texts one after the other: what is shown.
    const QString& plainText() const { return m_plainText; }
    const std::vector<InlineMarkdown::Run>& runs() const { return m_runs; }
    // Where each run starts in the plain text.
    const std::vector<qsizetype>& runStarts() const { return m_runStarts; }
    // Detected addresses, none inside a markdown link.
    const std::vector<Link>& links() const { return m_links; }
    // The first run that starts at or after the offset in the plain text.
    std::size_t runAt(qsizetype plainOffset) const;

private:
    // Where in the source reading the content starts again: where reading
    // could change when it only grew, else its start.
    qsizetype readingStartFor(const QString& content) const;
    // How many runs start before the offset in the source.
    std::size_t runsBefore(qsizetype sourceOffset) const;
    // Where the run starts in the plain text; its end past the last run.
    qsizetype plainStartOfRun(std::size_t run) const;
    bool overlapsMarkdownLink(qsizetype start, qsizetype end) const;

    const LinkDetector* m_detector;
    QString m_content;
    QString m_plainText;
    std::vector<InlineMarkdown::Run> m_runs;
    std::vector<qsizetype> m_runStarts;
    std::vector<Link> m_links;
    qsizetype m_resumeFrom = 0;
};

} // namespace vosk
