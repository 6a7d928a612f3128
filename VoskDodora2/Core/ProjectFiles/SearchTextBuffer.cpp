/*
 * Answers queries by byte search over one joined text. The constructor lays out the lines and
 * their starts; matching() scans the whole buffer, matchingAmong() checks only given lines, and
 * both encode the tokens to UTF-8 first and share holdsEvery().
 */
#include "Core/ProjectFiles/SearchTextBuffer.h"

#include <cstring>

namespace vosk {
namespace {

QByteArrayList utf8Of(const QStringList& tokens)
{
    QByteArrayList encoded;
    encoded.reserve(tokens.size());
    for (const QString& token : tokens)
        encoded.append(token.toUtf8());
    return encoded;
}

const char* find(const char* from, const char* end, const QByteArray& token)
{
    return static_cast<const char*>(::memmem(from, std::size_t(end - from), token.constData(), std::size_t(token.size())));
}

} // namespace

// Texts "ab" and "cde" give the buffer "ab\ncde\n" with starts 0, 3 and 7. The extra last start
// lets every entry end where the next one begins.
SearchTextBuffer::SearchTextBuffer(const std::vector<ProjectFileSearchResult>& index)
{
    m_starts.reserve(index.size() + 1);
    for (const ProjectFileSearchResult& entry : index) {
        m_starts.push_back(std::size_t(m_text.size()));
        m_text.append(entry.normalizedSearchText.toUtf8());
        m_text.append('\n');
    }
    m_starts.push_back(std::size_t(m_text.size()));
}

bool SearchTextBuffer::holdsEvery(std::size_t position, const QByteArrayList& tokens, qsizetype firstToken) const
{
    const char* start = m_text.constData() + m_starts[position];
    const char* end = m_text.constData() + m_starts[position + 1];
    for (qsizetype token = firstToken; token < tokens.size(); ++token) {
        if (!find(start, end, tokens[token]))
            return false;
    }
    return true;
}

std::vector<std::size_t> SearchTextBuffer::matching(const QStringList& tokens) const
{
    std::vector<std::size_t> matches;
    // No tokens match nothing, not everything. Fewer than two starts means no entries: none at all
    // by default, a single 0 for an empty index.
    if (tokens.isEmpty() || m_starts.size() < 2)
        return matches;
    const QByteArrayList encoded = utf8Of(tokens);
    const char* const begin = m_text.constData();
    const char* const end = begin + m_text.size();
    // Find the first token through the whole buffer; check the others only
    // in the lines it occurs in.
    std::size_t position = 0;
    const char* from = begin;
    // Ends when no hit is left, which relies on tokens not being empty, as queryTokens() yields
    // them.
    while (const char* hit = find(from, end, encoded.front())) {
        const auto offset = std::size_t(hit - begin);
        // Hits only move forward, so the position never goes back. With starts 0, 3 and 7, a hit
        // at offset 5 moves it from 0 to 1. The closing start lies past every hit and stops the
        // walk.
        while (m_starts[position + 1] <= offset)
            ++position;
        if (holdsEvery(position, encoded, 1))
            matches.push_back(position);
        // Resumes at the next line, so an entry that holds the token twice is listed once.
        from = begin + m_starts[position + 1];
    }
    return matches;
}

// Candidates must be positions in this same buffer; their order is kept. All tokens are checked
// here, starting with the first.
std::vector<std::size_t> SearchTextBuffer::matchingAmong(const std::vector<std::size_t>& candidates,
                                                         const QStringList& tokens) const
{
    std::vector<std::size_t> matches;
    if (tokens.isEmpty())
        return matches;
    const QByteArrayList encoded = utf8Of(tokens);
    for (std::size_t position : candidates) {
        if (holdsEvery(position, encoded, 0))
            matches.push_back(position);
    }
    return matches;
}

} // namespace vosk
