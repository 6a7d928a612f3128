#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// Where a link or a picture of a project's Markdown file leads. A relative
// link resolves against the folder that holds the file. Only two places
// count: a web page (http or https), and a local file that lies inside the
// project once its links are resolved; everything else (mail, scripts,
// other schemes, files elsewhere, files on other hosts) leads nowhere.
struct ProjectMarkdownLink {
    enum class Kind { nowhere, webPage, projectFile };

    Kind kind = Kind::nowhere;
    // webPage: the address as written.
    QUrl webPage;
    // projectFile: the file's path, standardized.
    QString filePath;

    static ProjectMarkdownLink of(const QUrl& link, const QString& folder, const QString& rootURL);

    // The path of the project file a link names; none when it names
    // anything else.
    static std::optional<QString> projectFilePath(const QUrl& link, const QString& folder, const QString& rootURL);
};

} // namespace vosk
