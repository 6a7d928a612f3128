/*
 * Turns a repository record into the wording of its detail page. Each function builds its text
 * afresh from its arguments and keeps no state. Values the record lacks are left out rather than
 * shown blank, so callers get an empty optional or fewer rows.
 */
#include "Screens/Repositories/GitHubRepositoryDetailText.h"

#include "Views/Formatting/ByteCountText.h"
#include "Views/Formatting/CompactCountText.h"
#include "Views/Formatting/RelativeDateText.h"

#include <QLocale>
#include <QStringList>

namespace vosk::GitHubRepositoryDetailText {

namespace {

// Only exactly 1 takes the singular: 0 gives "0 forks" and 1200 gives "1200 stars", written in
// full without grouping.
Count countOf(const QString& symbol, qint64 count, const QString& one, const QString& many)
{
    return {symbol, CompactCountText::of(count), QString::number(count) + u' ' + (count == 1 ? one : many)};
}

} // namespace

std::optional<QString> renamingNote(const QString& repositoryName, const QString& availableName)
{
    // The comparison is case-sensitive, so "App" against "app" also yields a note.
    if (availableName == repositoryName)
        return std::nullopt;
    return QStringLiteral("A project named \u201C") + repositoryName + QStringLiteral("\u201D already exists, so this clones into \u201C")
           + availableName + QStringLiteral("\u201D.");
}

std::optional<QString> statusMarks(const GitHubRepository& repository)
{
    QStringList marks;
    if (repository.isFork)
        marks.append(QStringLiteral("Fork"));
    if (repository.isArchived)
        marks.append(QStringLiteral("Archived"));
    // An unknown template flag counts as not a template. A fork that is also archived reads "Fork
    // · Archived".
    if (repository.isTemplate.value_or(false))
        marks.append(QStringLiteral("Template"));
    if (marks.isEmpty())
        return std::nullopt;
    return marks.join(QStringLiteral(" · "));
}

std::vector<Count> counts(const GitHubRepository& repository)
{
    // GitHub counts pull requests among open issues, which is why the third label names both.
    return {countOf(QStringLiteral("star"), repository.stargazersCount, QStringLiteral("star"), QStringLiteral("stars")),
            countOf(QStringLiteral("arrow.triangle.branch"), repository.forksCount, QStringLiteral("fork"),
                    QStringLiteral("forks")),
            countOf(QStringLiteral("smallcircle.filled.circle"), repository.openIssuesCount,
                    QStringLiteral("open issue or pull request"), QStringLiteral("open issues and pull requests"))};
}

QString sizeText(qint64 kilobytes)
{
    // Negative sizes are caught here as well as zero.
    if (kilobytes <= 0)
        return QStringLiteral("Zero KB");
    // A kilobyte is taken as 1024 bytes, so 3 passes on 3072.
    return ByteCountText::fileSize(kilobytes * 1024);
}

std::vector<Row> detailRows(const GitHubRepository& repository, duzudevi::Date now)
{
    std::vector<Row> rows;
    if (repository.defaultBranch)
        rows.push_back({QStringLiteral("Default Branch"), *repository.defaultBranch, std::nullopt});
    if (repository.license)
        rows.push_back({QStringLiteral("License"), repository.license->name, std::nullopt});
    rows.push_back({QStringLiteral("Size"), sizeText(repository.size), std::nullopt});
    if (const std::optional<QString> access = repository.accessLabel())
        rows.push_back({QStringLiteral("Your Access"), *access, std::nullopt});
    // The update time stands in when there is no push time; with neither, the row is left out.
    if (const std::optional<QDateTime> push = repository.pushedAt ? repository.pushedAt : repository.updatedAt)
        rows.push_back({QStringLiteral("Last Push"),
                        RelativeDateText::named(duzudevi::Date::fromDateTime(*push), now), std::nullopt});
    if (repository.createdAt)
        rows.push_back({QStringLiteral("Created"),
                        QLocale().toString(repository.createdAt->toLocalTime().date(), QStringLiteral("d MMM yyyy")),
                        std::nullopt});
    if (const std::optional<QUrl> website = repository.homepageURL()) {
        const QString host = website->host();
        // Shows the bare host while the link keeps the full address; an address without a host is
        // shown whole, so the value is not blank.
        rows.push_back({QStringLiteral("Website"), host.isEmpty() ? website->toString() : host, website});
    }
    return rows;
}

} // namespace vosk::GitHubRepositoryDetailText
