/*
 * Builds the two kinds of column content and derives from whichever one is held the text that
 * identifies the column.
 */
#include "Core/ChatFileLinks/ChatLinkedColumn.h"

#include <QUrl>

namespace vosk {

ChatLinkedColumn ChatLinkedColumn::file(ChatFileTarget target)
{
    return {std::move(target)};
}

ChatLinkedColumn ChatLinkedColumn::artifacts(std::optional<QString> projectID, std::optional<ArtifactItem> opening)
{
    return {Artifacts{std::move(projectID), std::move(opening)}};
}

QString ChatLinkedColumn::id() const
{
    // A target "/w/my app/x.txt" under the root "/w/my app" gives "file:/w/my
    // app/x.txt?root=/w/my%20app"; only the root is encoded.
    if (const auto* target = std::get_if<ChatFileTarget>(&content))
        return QStringLiteral("file:") + target->url + QStringLiteral("?root=")
               + QString::fromLatin1(QUrl::toPercentEncoding(target->rootURL, "/"));
    const auto& artifacts = std::get<Artifacts>(content);
    // Project "p" opening "a.md" of chat "c1" gives "artifacts:p:c1/a.md"; with neither project
    // nor opening it is "artifacts::".
    QString identity = QStringLiteral("artifacts:") + artifacts.projectID.value_or(QString()) + u':';
    if (artifacts.opening)
        identity += artifacts.opening->chatID + u'/' + artifacts.opening->path;
    return identity;
}

} // namespace vosk
