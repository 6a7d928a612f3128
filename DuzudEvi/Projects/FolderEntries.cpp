/*
 * Lists one folder with the error-code forms of the std::filesystem calls, so a failure to open or
 * advance ends up in the listing's error instead of an exception. Names pass through QFile's
 * encoding on the way in and out.
 */
#include "Projects/FolderEntries.h"

#include "Foundation/Paths.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace duzudevi {

namespace {

namespace fs = std::filesystem;

FolderEntries::Type typeOf(fs::file_type type)
{
    switch (type) {
    case fs::file_type::regular:
        return FolderEntries::Type::regularFile;
    case fs::file_type::directory:
        return FolderEntries::Type::directory;
    default:
        return FolderEntries::Type::other;
    }
}

} // namespace

FolderEntries FolderEntries::read(const QString& folder)
{
    FolderEntries listing;
    std::error_code error;
    fs::directory_iterator iterator(fs::path(QFile::encodeName(folder).toStdString()), error);
    for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
        std::error_code statusError;
        // Asks about the entry itself; status() would follow a link and report its target's type.
        const fs::file_status status = iterator->symlink_status(statusError);
        if (statusError)
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(iterator->path().filename().native()));
        listing.m_entries.push_back({name, Paths::appending(folder, name), typeOf(status.type())});
    }
    // An error partway through also discards the entries read so far, so a partial list is not
    // mistaken for a complete one.
    if (error) {
        listing.m_entries.clear();
        listing.m_error = QString::fromStdString(error.message());
    }
    return listing;
}

} // namespace duzudevi
