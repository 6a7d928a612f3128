#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vosk {

// One file of a built-in project template.
struct AppTemplateFile {
    // "/"-separated, relative to the template folder ("src/main.js").
    QString relativePath;
    QByteArray contents;

    bool operator==(const AppTemplateFile&) const = default;
};

// The folder "Templates/<folder>" of the resources, when it is a folder.
std::optional<QString> appTemplateFolder(const QString& folder);

// Every regular file of the template folder (hidden ones included, ".DS_Store"
// left out) with "ProjectName" filled in, sorted by relative path; empty when
// the folder is missing, which is logged.
QList<AppTemplateFile> appTemplateFiles(const QString& folder, const QString& projectName);

// The bytes with every "ProjectName" replaced by the name escaped for the
// file's kind; none when the file is kept as it is (a vendored file, not
// UTF-8, or no "ProjectName" in it).
std::optional<QByteArray> substituteProjectName(const QByteArray& data, const QString& relativePath,
                                                const QString& projectName);

} // namespace vosk
