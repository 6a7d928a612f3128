#include "ToolEngine/SearchedFile.h"

#include "Text/CharacterLimit.h"
#include "Text/TextFileEncoding.h"

#include <QByteArray>
#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi {

namespace {

// Checking the clock on every line would cost more than most lines take.
constexpr qsizetype searchedLinesBetweenClockChecks = 256;

class OpenedSearchFile {
public:
    explicit OpenedSearchFile(const std::string& path)
        // Not following a final link, and never blocking on a pipe put in the file's place.
        : m_descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK))
    {
    }
    ~OpenedSearchFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenedSearchFile(const OpenedSearchFile&) = delete;
    OpenedSearchFile& operator=(const OpenedSearchFile&) = delete;

    // The whole file, read into the buffer, or nothing when it is no regular
    // file, is larger than maxSize (also when it grew past it since the walk)
    // or cannot be read.
    std::optional<QByteArrayView> readAll(qint64 maxSize, QByteArray& buffer) const
    {
        struct stat status {};
        if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_size > maxSize)
            return std::nullopt;
        // One byte more than the size shows a file that grew since; it may
        // grow up to the limit, and one byte past it shows it is too large.
        buffer.resize(qsizetype(status.st_size) + 1);
        qsizetype filled = 0;
        while (true) {
            if (filled == buffer.size()) {
                if (buffer.size() > maxSize)
                    return std::nullopt;
                buffer.resize(qsizetype(maxSize) + 1);
            }
            const qsizetype wanted = buffer.size() - filled;
            const ssize_t count = ::read(m_descriptor, buffer.data() + filled, size_t(wanted));
            if (count < 0)
                return std::nullopt;
            if (count == 0)
                break;
            filled += count;
            // A read that stops short at the size the file had is at its end
            // then: asking again only to be told so would cost a call into
            // the system for every file.
            if (count < wanted && filled == status.st_size)
                break;
        }
        return QByteArrayView(buffer.constData(), filled);
    }

private:
    int m_descriptor;
};

// Where each line starts: the text split at every line feed, with a trailing
// empty piece counting as a line.
std::vector<qsizetype> searchLineStarts(QStringView text)
{
    std::vector<qsizetype> starts{0};
    for (qsizetype feed = text.indexOf(u'\n'); feed >= 0; feed = text.indexOf(u'\n', feed + 1))
        starts.push_back(feed + 1);
    return starts;
}

class SearchLines {
public:
    SearchLines(QStringView text, std::vector<qsizetype> starts)
        : m_text(text)
        , m_starts(std::move(starts))
    {
    }

    qsizetype count() const { return qsizetype(m_starts.size()); }
    qsizetype start(qsizetype index) const { return m_starts[size_t(index)]; }
    qsizetype end(qsizetype index) const
    {
        return index + 1 < count() ? m_starts[size_t(index) + 1] - 1 : m_text.size();
    }
    // The line as printed: without one trailing carriage return.
    QString printable(qsizetype index) const
    {
        QStringView line = m_text.sliced(start(index), end(index) - start(index));
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line.toString();
    }

private:
    QStringView m_text;
    std::vector<qsizetype> m_starts;
};

// std::count adds each line feed into a 64-bit total, which the compiler
// can only widen to slowly; counting a block at a time into one byte each is
// many bytes to an instruction. The block fits a byte's count and is a whole
// number of vectors; only the last few bytes are counted one at a time.
qsizetype lineFeedCount(QByteArrayView bytes)
{
    constexpr qsizetype blockSize = 240;
    qsizetype count = 0;
    qsizetype start = 0;
    for (; start + blockSize <= bytes.size(); start += blockSize) {
        unsigned char inBlock = 0;
        for (qsizetype offset = 0; offset < blockSize; ++offset)
            inBlock += static_cast<unsigned char>(bytes[start + offset] == '\n');
        count += inBlock;
    }
    return count + std::count(bytes.begin() + start, bytes.end(), '\n');
}

// Counts a matching line and keeps it when lines are collected; false once
// no more are wanted.
bool recordMatchingLine(qsizetype index, const SearchedFile::Rules& rules, SearchedFile& file)
{
    ++file.matchCount;
    if (!rules.collectLines)
        return true;
    if (file.matchCount > rules.maxMatches)
        return false;
    file.matchingLines.push_back(index);
    return true;
}

// plainAsciiBytes, when given, are the bytes of a plain ASCII text, whose
// lines without the pattern's required text need no matching.
void matchSearchLines(const SearchLines& lines, SearchRegex::Matcher& matcher, const SearchedFile::Rules& rules,
                      std::optional<QByteArrayView> plainAsciiBytes, SearchedFile& file)
{
    for (qsizetype index = 0; index < lines.count(); ++index) {
        if (index % searchedLinesBetweenClockChecks == 0 && matcher.isPastLimit()) {
            file.state = SearchedFile::State::tooSlow;
            return;
        }
        if (plainAsciiBytes
            && !rules.requiredText->occursIn(
                plainAsciiBytes->sliced(lines.start(index), lines.end(index) - lines.start(index))))
            continue;
        switch (matcher.findIn(lines.start(index), lines.end(index))) {
        case SearchRegex::Matcher::Outcome::noMatch:
            continue;
        case SearchRegex::Matcher::Outcome::stopped:
            file.state = SearchedFile::State::tooSlow;
            return;
        case SearchRegex::Matcher::Outcome::failed:
            file.state = SearchedFile::State::failed;
            file.failure = matcher.failure();
            return;
        case SearchRegex::Matcher::Outcome::match:
            break;
        }
        if (!recordMatchingLine(index, rules, file))
            return;
    }
}

// Plain ASCII text is its own bytes, a character to a byte, so RE2 runs over
// them at once; each matching line found moves the search on to the next
// line. Lines are counted only up to each match: most files have none.
void matchPlainAsciiLines(QByteArrayView bytes, const AsciiLinePattern& pattern, const SearchRegex::Matcher& matcher,
                          const SearchedFile::Rules& rules, SearchedFile& file)
{
    qsizetype from = 0;
    qsizetype index = 0;
    while (true) {
        if (matcher.isPastLimit()) {
            file.state = SearchedFile::State::tooSlow;
            return;
        }
        const std::optional<qsizetype> line = pattern.firstMatchingLineFrom(bytes, from);
        if (!line)
            return;
        index += lineFeedCount(bytes.sliced(from, *line - from));
        if (!recordMatchingLine(index, rules, file))
            return;
        const qsizetype feed = bytes.indexOf('\n', *line);
        if (feed < 0)
            return;
        from = feed + 1;
        ++index;
    }
}

void collectPrintedLines(const SearchLines& lines, const SearchedFile::Rules& rules, SearchedFile& file)
{
    qsizetype nextUnprinted = 0;
    for (const qsizetype match : file.matchingLines) {
        const qsizetype first = std::max(match - rules.contextLines, nextUnprinted);
        const qsizetype last = std::min(match + rules.contextLines, file.lastLineIndex);
        for (qsizetype index = first; index <= last; ++index)
            file.printedLines.push_back({index, limitedToCharacters(lines.printable(index), rules.maxLineCharacters)});
        nextUnprinted = std::max(nextUnprinted, last + 1);
    }
}

void searchPlainAscii(QByteArrayView bytes, const AsciiLinePattern& pattern, SearchRegex::Matcher& matcher,
                      const SearchedFile::Rules& rules, const std::atomic<bool>& stopRequested, SearchedFile& file)
{
    file.state = SearchedFile::State::searched;
    file.lastLineIndex = lineFeedCount(bytes);
    matcher.limit(SearchRegex::Matcher::Clock::now() + rules.timeLimit, &stopRequested);
    matchPlainAsciiLines(bytes, pattern, matcher, rules, file);
    if (file.state != SearchedFile::State::searched || !rules.collectLines || file.matchingLines.empty())
        return;
    // What decoding plain ASCII gives, made only for the lines to print.
    const QString text = QString::fromLatin1(bytes);
    collectPrintedLines(SearchLines(text, searchLineStarts(text)), rules, file);
}

} // namespace

SearchedFile SearchedFile::search(const std::string& path, SearchRegex::Matcher& matcher, const Rules& rules,
                                  const std::atomic<bool>& stopRequested)
{
    SearchedFile file;
    // Each thread reads its files into one buffer, kept while the thread
    // lives: a few kilobytes allocated afresh for every file cost more than
    // looking through most of them.
    thread_local QByteArray fileBuffer;
    const std::optional<QByteArrayView> bytes = OpenedSearchFile(path).readAll(rules.maxFileSize, fileBuffer);
    if (!bytes)
        return file;
    const std::optional<AsciiLinePattern>& asciiLinePattern = matcher.asciiLinePattern();
    const bool isPlainAscii =
        (rules.requiredText || asciiLinePattern) && SearchRequiredText::isPlainAscii(*bytes);
    if (isPlainAscii && rules.requiredText && !rules.requiredText->occursIn(*bytes)) {
        file.state = State::searched;
        return file;
    }
    if (isPlainAscii && asciiLinePattern) {
        searchPlainAscii(*bytes, *asciiLinePattern, matcher, rules, stopRequested, file);
        return file;
    }
    const std::optional<TextFileEncoding::Decoded> decoded =
        TextFileEncoding::decode(QByteArray::fromRawData(bytes->data(), bytes->size()));
    if (!decoded)
        return file;

    file.state = State::searched;
    const QStringView text = decoded->text;
    const SearchLines lines(text, searchLineStarts(text));
    file.lastLineIndex = lines.count() - 1;
    matcher.limit(SearchRegex::Matcher::Clock::now() + rules.timeLimit, &stopRequested);
    matcher.setText(text);
    matchSearchLines(lines, matcher, rules, isPlainAscii ? bytes : std::nullopt, file);
    if (file.state == State::searched && rules.collectLines)
        collectPrintedLines(lines, rules, file);
    return file;
}

const QString* SearchedFile::printedLine(qsizetype index) const
{
    const auto found = std::lower_bound(printedLines.begin(), printedLines.end(), index,
                                        [](const PrintedLine& line, qsizetype wanted) { return line.index < wanted; });
    if (found == printedLines.end() || found->index != index)
        return nullptr;
    return &found->text;
}

} // namespace duzudevi
