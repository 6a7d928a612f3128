#pragma once

#include "Core/ProjectFiles/ProjectFileSearchResult.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace vosk {

// The search texts of an index laid end to end in one UTF-8 buffer, one
// line each, so that a query scans memory in order instead of visiting one
// string per entry. UTF-8 keeps a byte match on character boundaries, and a
// token never holds the line break that parts two entries.
class SearchTextBuffer {
public:
    SearchTextBuffer() = default;
    explicit SearchTextBuffer(const std::vector<ProjectFileSearchResult>& index);

    // The positions, in order, of the entries whose text holds every token.
    std::vector<std::size_t> matching(const QStringList& tokens) const;
    // The positions among candidates (in order) whose text holds every token.
    std::vector<std::size_t> matchingAmong(const std::vector<std::size_t>& candidates, const QStringList& tokens) const;

private:
    bool holdsEvery(std::size_t position, const QByteArrayList& tokens, qsizetype firstToken) const;

    QByteArray m_text;
    // Where each entry's line starts; one more at the end of the buffer.
    std::vector<std::size_t> m_starts;
};

} // namespace vosk
