#pragma once

#include "Core/Repositories/GitHubRepository.h"

#include "Foundation/Date.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// What a repository's detail page says, worked out from the record alone.
namespace vosk::GitHubRepositoryDetailText {

// "Fork", "Archived" and "Template" as they apply, joined with " · ";
// none when none applies.
std::optional<QString> statusMarks(const GitHubRepository& repository);

// One of the three counts under the name.
struct Count {
    QString symbol;
    // Compact ("1.2K").
    QString shown;
    // The exact count and its word: "1 star", "0 forks".
    QString accessibleLabel;

    bool operator==(const Count&) const = default;
};
// Stars, forks, then open issues; all three always.
std::vector<Count> counts(const GitHubRepository& repository);

// One line of the details table.
struct Row {
    QString title;
    QString value;
    // The Website row's address.
    std::optional<QUrl> link;

    bool operator==(const Row&) const = default;
};
// In the table's order, each only when the record has it ("Size" always).
std::vector<Row> detailRows(const GitHubRepository& repository, duzudevi::Date now);

// The note that the clone takes another name than the repository's, where
// the name it would take (the one free in the chosen folder) differs; none
// when the names are the same.
std::optional<QString> renamingNote(const QString& repositoryName, const QString& availableName);

// A size in kilobytes as a byte count; zero is spelled out.
QString sizeText(qint64 kilobytes);

} // namespace vosk::GitHubRepositoryDetailText
