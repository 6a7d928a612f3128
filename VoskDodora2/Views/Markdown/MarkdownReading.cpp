/*
 * Keeps the runs, their starts and the joined plain text in step, with the detected links beside
 * them. setContent finds the source offset to read from, cuts these records back to the matching
 * plain offset, appends what the new reading gives and then detects addresses in the new plain
 * text. Source and plain offsets differ, since markup is not shown; runsBefore and plainStartOfRun
 * lead from one to the other.
 */
#include "Views/Markdown/MarkdownReading.h"

#include <algorithm>

namespace vosk {

MarkdownReading::MarkdownReading() : MarkdownReading(LinkDetector::shared()) {}

MarkdownReading::MarkdownReading(const LinkDetector* detector) : m_detector(detector) {}

std::size_t MarkdownReading::runAt(qsizetype plainOffset) const
{
    return std::size_t(std::lower_bound(m_runStarts.begin(), m_runStarts.end(), plainOffset) - m_runStarts.begin());
}

std::optional<qsizetype> MarkdownReading::setContent(const QString& content)
{
    if (content == m_content)
        return std::nullopt;
    const qsizetype sourceFrom = readingStartFor(content);

    // Runs, text and links from the point of reading on go.
    const std::size_t keptRuns = runsBefore(sourceFrom);
    const qsizetype plainFrom = plainStartOfRun(keptRuns);
    m_runs.erase(m_runs.begin() + qsizetype(keptRuns), m_runs.end());
    m_runStarts.resize(keptRuns);
    m_plainText.truncate(plainFrom);
    // Links are in order and do not overlap, so the first one ending past plainFrom begins the
    // part to drop.
    m_links.erase(std::find_if(m_links.begin(), m_links.end(), [&](const Link& link) { return link.start + link.length > plainFrom; }),
                  m_links.end());

    InlineMarkdown::Reading reading = InlineMarkdown::read(QStringView(content).mid(sourceFrom));
    for (InlineMarkdown::Run& run : reading.runs) {
        // The reader saw only the rest of the content and counts from its start: with sourceFrom
        // 40, a run at 5 belongs at 45. The resume point below is shifted likewise.
        run.sourceStart += sourceFrom;
        m_runStarts.push_back(m_plainText.size());
        m_plainText += run.text;
        m_runs.push_back(std::move(run));
    }
    m_resumeFrom = sourceFrom + reading.resumeFrom;
    m_content = content;

    if (m_detector) {
        for (const LinkDetector::Match& match : m_detector->detect(QStringView(m_plainText).mid(plainFrom))) {
            const qsizetype start = plainFrom + match.start;
            // MarkdownDocument merges detected links over a run's format, so a match let through
            // here would replace the address the markdown gave.
            if (!overlapsMarkdownLink(start, start + match.length))
                m_links.push_back({start, match.length, match.address});
        }
    }
    return plainFrom;
}

qsizetype MarkdownReading::readingStartFor(const QString& content) const
{
    // Anything but an append, a shortened text included, is read from 0.
    return content.startsWith(m_content) ? m_resumeFrom : 0;
}

std::size_t MarkdownReading::runsBefore(qsizetype sourceOffset) const
{
    // Runs never straddle the start of a line, where reading starts again.
    const auto first = std::lower_bound(m_runs.begin(), m_runs.end(), sourceOffset,
                                        [](const InlineMarkdown::Run& run, qsizetype at) { return run.sourceStart < at; });
    return std::size_t(first - m_runs.begin());
}

// Takes the same steps as setContent and must stay in line with it. For unchanged content it still
// gives an offset, where setContent gives none.
qsizetype MarkdownReading::changeFrom(const QString& content) const
{
    return plainStartOfRun(runsBefore(readingStartFor(content)));
}

qsizetype MarkdownReading::plainStartOfRun(std::size_t run) const
{
    return run < m_runs.size() ? m_runStarts[run] : m_plainText.size();
}

bool MarkdownReading::overlapsMarkdownLink(qsizetype start, qsizetype end) const
{
    // The run holding `start`, then every run up to `end`.
    std::size_t index = runAt(start + 1);
    // Steps back to the last run starting at or before `start`. With runs at 0, 5 and 9 and an
    // address from 5, runAt(6) is 2, and one less is the run at 5.
    if (index > 0)
        --index;
    for (; index < m_runs.size() && m_runStarts[index] < end; ++index) {
        if (!m_runs[index].link.isEmpty() && m_runStarts[index] + m_runs[index].text.size() > start)
            return true;
    }
    return false;
}

} // namespace vosk
