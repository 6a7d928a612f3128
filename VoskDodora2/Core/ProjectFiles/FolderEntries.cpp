#include "Core/ProjectFiles/FolderEntries.h"

#include "Foundation/NaturalOrder.h"
#include "Foundation/Paths.h"

#include <QDir>

#include <sys/stat.h>

namespace vosk {
namespace {

using duzudevi::Paths::appending;
using duzudevi::Paths::canonical;
using duzudevi::Paths::contains;
using duzudevi::Paths::standardized;

std::optional<QString> canonicalOf(const QString& path)
{
    return canonical(standardized(path));
}

void sortByName(std::vector<FolderEntries::Entry>& entries)
{
    QStringList names;
    for (const FolderEntries::Entry& entry : entries)
        names.append(entry.name);
    duzudevi::sortNaturally(names);
    std::vector<FolderEntries::Entry> sorted;
    sorted.reserve(entries.size());
    for (const QString& name : names) {
        const auto match = std::find_if(entries.begin(), entries.end(),
                                        [&](const FolderEntries::Entry& entry) { return entry.name == name; });
        sorted.push_back(std::move(*match));
        entries.erase(match);
    }
    entries = std::move(sorted);
}

} // namespace

std::vector<FolderEntries::Entry> FolderEntries::list(const ChatFileTarget& folder)
{
    const std::optional<QString> root = canonicalOf(folder.rootURL);
    const std::optional<QString> place = canonicalOf(folder.url);
    if (!root || !place || !contains(*root, *place))
        return {};
    std::vector<Entry> folders;
    std::vector<Entry> files;
    const QStringList names = QDir(*place).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const std::optional<QString> item = canonicalOf(appending(*place, name));
        if (!item || !contains(*root, *item) || *item == *root)
            continue;
        struct stat status {};
        if (::stat(item->toUtf8().constData(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode))
            folders.push_back({name, {*root, *item, true}});
        else if (S_ISREG(status.st_mode))
            files.push_back({name, {*root, *item, false}});
    }
    sortByName(folders);
    sortByName(files);
    folders.insert(folders.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    return folders;
}

} // namespace vosk
