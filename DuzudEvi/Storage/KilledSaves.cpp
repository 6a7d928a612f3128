/*
 * Finds leftover temporary files by walking the app's folders, works out which saved file each
 * belongs to, and hands that saved file to StateFile, which does the removing. The walk only
 * proposes candidates, so a loose match on a name deletes nothing by itself. Failed removals are
 * logged and the loop goes on.
 */
#include "Storage/KilledSaves.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

namespace duzudevi::KilledSaves {

namespace {

const QDir::Filters savedFiles = QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks;

// The saved file a temporary stands beside, when the name looks like one;
// StateFile checks the name exactly before it removes anything.
std::optional<QString> savedFileOf(const QString& name)
{
    // "chat.json.AbCdEf" gives "chat.json". "notes.backup" does not match, although its ending has
    // six letters, because what remains has no extension.
    static const QRegularExpression temporary(QStringLiteral(R"(^(.+\..+)\.[A-Za-z]{6}$)"));
    const QRegularExpressionMatch match = temporary.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace

void removeLeftoversBeside(const QString& savedFile)
{
    for (const StateFile::Removal& removal : StateFile::removeLeftoverTemporaryFiles(savedFile))
        if (removal.error)
            Vidiv::log(VidivLogLevel::error, QStringLiteral("A temporary file a killed save left could not be removed"),
                {{QStringLiteral("action"), QStringLiteral("remove_killed_saves")}, {QStringLiteral("path"), removal.path},
                    {QStringLiteral("error"), *removal.error}});
}

namespace {

void removeFromFiles(QDirIterator& files)
{
    // One saved file may have several temporaries, and a single call handles them all, so later
    // ones are skipped. Full paths are kept because different folders can hold files of the same
    // name.
    QSet<QString> savedFilesDone;
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        const std::optional<QString> saved = savedFileOf(file.fileName());
        if (!saved)
            continue;
        const QString path = Paths::appending(file.path(), *saved);
        if (!savedFilesDone.contains(path)) {
            savedFilesDone.insert(path);
            removeLeftoversBeside(path);
        }
    }
}

} // namespace

void removeLeftovers()
{
    if (const std::optional<QString> meta = Vidiv::metaDirectory()) {
        // Without following a link into a folder elsewhere.
        QDirIterator files(*meta, savedFiles, QDirIterator::Subdirectories);
        removeFromFiles(files);
    }
    if (const std::optional<QString> chats = Vidiv::chatsDirectory()) {
        // Linked chat folders are skipped, so the cleanup does not reach into a folder elsewhere.
        for (const QString& chat : QDir(*chats).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            // Without the Subdirectories flag the iterator stays at the top of the chat's folder.
            QDirIterator files(Paths::appending(*chats, chat), savedFiles);
            removeFromFiles(files);
        }
    }
}

} // namespace duzudevi::KilledSaves
