/*
 * Builds the answer from one file's result at a time, up to a limit that counts matching lines in
 * content mode and files in the other. Files without matches are dropped; the rest add to shared
 * counts and output lines, which are joined into one text at the end. Nothing is sorted here, so
 * files must be added in the order they are to appear.
 */
#include "ToolEngine/SearchReport.h"

#include <algorithm>

namespace duzudevi {

namespace {

QString searchCounted(qsizetype count, const QString& singular, const QString& pluralEnding)
{
    return QString::number(count) + u' ' + singular + (count == 1 ? QString() : pluralEnding);
}

const QString searchGroupSeparator = QStringLiteral("--");

} // namespace

SearchReport::SearchReport(Mode mode, qsizetype maxResults, qsizetype contextLines)
    : m_mode(mode)
    , m_maxResults(maxResults)
    , m_contextLines(contextLines)
{
}

bool SearchReport::add(const QString& displayPath, const SearchedFile& file)
{
    // Tested before the limit, so a file without matches does not end a search whose limit is just
    // reached.
    if (!file.hasMatches())
        return true;
    return m_mode == Mode::content ? addLines(displayPath, file) : addFile(displayPath, file);
}

bool SearchReport::addLines(const QString& displayPath, const SearchedFile& file)
{
    std::set<qsizetype> collected;
    for (const qsizetype line : file.matchingLines) {
        // Tested before counting: with a limit of 5, the fifth match is taken and only a sixth
        // marks the report as stopped early.
        if (m_matchCount == m_maxResults) {
            m_stoppedEarly = true;
            break;
        }
        ++m_matchCount;
        collected.insert(line);
    }
    // The file's matching lines past those it handed over are known only by count.
    if (!m_stoppedEarly && m_matchCount == m_maxResults && file.matchCount > qsizetype(file.matchingLines.size()))
        m_stoppedEarly = true;
    // Lines collected before the limit are still printed. A file reached with the limit already
    // used up collects none and is not counted.
    if (!collected.empty())
        printFile(displayPath, file, collected);
    return !m_stoppedEarly;
}

void SearchReport::printFile(const QString& displayPath, const SearchedFile& file, const std::set<qsizetype>& matches)
{
    ++m_fileCount;
    if (m_contextLines > 0 && !m_output.isEmpty())
        m_output.append(searchGroupSeparator);
    qsizetype nextUnprinted = -1;
    for (const qsizetype match : matches) {
        const qsizetype first = std::max<qsizetype>(match - m_contextLines, 0);
        const qsizetype last = std::min(match + m_contextLines, file.lastLineIndex);
        // With 2 context lines, a match at index 5 prints 3 to 7 and leaves nextUnprinted at 8. A
        // match at 10 starts at 8 and joins on without a separator; one at 11 starts at 9 and gets
        // one.
        if (m_contextLines > 0 && nextUnprinted >= 0 && first > nextUnprinted)
            m_output.append(searchGroupSeparator);
        for (qsizetype index = std::max(first, nextUnprinted); index <= last; ++index) {
            const QString* text = file.printedLine(index);
            // Looked up for each line, since a line printed as context of one match may be a match
            // itself.
            const QChar marker = matches.contains(index) ? u'|' : u'-';
            m_output.append(displayPath + u':' + QString::number(index + 1) + u' ' + marker + u' '
                            + (text ? *text : QString()));
        }
        nextUnprinted = std::max(nextUnprinted, last + 1);
    }
}

bool SearchReport::addFile(const QString& displayPath, const SearchedFile& file)
{
    if (m_fileCount == m_maxResults) {
        m_stoppedEarly = true;
        return false;
    }
    ++m_fileCount;
    // The limit does not bound this sum: all of a listed file's matches count.
    m_matchCount += file.matchCount;
    m_output.append(displayPath + QStringLiteral(" (")
                    + searchCounted(file.matchCount, QStringLiteral("match"), QStringLiteral("es")) + u')');
    return true;
}

QString SearchReport::message(const QString& pattern) const
{
    if (m_output.isEmpty())
        return QStringLiteral("No matches found for pattern '") + pattern + u'\'';
    // Joined with + and not arg(), which could take a "%1" inside the pattern for a placeholder.
    QString text = QStringLiteral("Found ") + searchCounted(m_matchCount, QStringLiteral("match"), QStringLiteral("es"))
        + QStringLiteral(" for '") + pattern + QStringLiteral("' in ")
        + searchCounted(m_fileCount, QStringLiteral("file"), QStringLiteral("s")) + QStringLiteral(":\n")
        + m_output.join(u'\n');
    if (m_stoppedEarly)
        text += QStringLiteral("\n...stopped at ") + QString::number(m_maxResults)
            + (m_mode == Mode::filesWithMatches ? QStringLiteral(" files") : QStringLiteral(" matches"))
            + QStringLiteral("; narrow the pattern, set path or file_glob, or raise max_results");
    return text;
}

} // namespace duzudevi
