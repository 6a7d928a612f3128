/*
 * Checks a folder's path against the disk and returns the first obstacle found as a translated
 * sentence.
 */
#include "Screens/Sidebar/OpenFolderProblem.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vosk::OpenFolderProblem {

namespace {

QString nameOf(const QString& folder)
{
    // The file name is empty for a path that ends in a slash, such as "/"; the whole path is named
    // then.
    const QString name = QFileInfo(folder).fileName();
    return name.isEmpty() ? folder : name;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("OpenFolderProblem", text);
}

} // namespace

std::optional<QString> of(const QString& folder, bool projectsAnywhere)
{
    const QFileInfo info(folder);
    // Asked first, because isDir() is false for a missing path too.
    if (!info.exists())
        return tr("The folder “%1” could not be found.").arg(nameOf(folder));
    if (!info.isDir())
        return tr("“%1” is not a folder.").arg(nameOf(folder));
    // Entering a directory takes the execute permission, listing it the read permission.
    if (!info.isReadable() || !info.isExecutable())
        return tr("You don’t have permission to open the folder “%1”.").arg(nameOf(folder));
    if (!projectsAnywhere)
        return tr("Projects can only be kept in the projects folder.");
    return std::nullopt;
}

} // namespace vosk::OpenFolderProblem
