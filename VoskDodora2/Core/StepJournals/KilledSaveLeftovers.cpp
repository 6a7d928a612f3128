/*
 * Finds the temporaries of killed saves by listing the file's folder and matching each name
 * against two patterns. A name that matches is then checked on the disk, and only a regular file
 * is unlinked. Listing, check and removal all go through the one open folder, not through a path
 * resolved anew.
 */
#include "Core/StepJournals/KilledSaveLeftovers.h"

#include "Core/StepJournals/EntryFolder.h"
#include "Foundation/Paths.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk {

namespace {

const QString savedTemporaryMark = QStringLiteral(".tarnwick-");
constexpr int savedTemporarySuffixLength = 6;
constexpr mode_t earlierTemporaryMode = 0600;

bool isLettersOnly(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar letter) {
        return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
    });
}

bool isSavedTemporaryName(const QString& candidate, const QString& fileName)
{
    // For "notes.md" the start is ".notes.md.tarnwick-", 19 characters, so only a name of 25
    // ending in six letters matches.
    const QString start = u'.' + fileName + savedTemporaryMark;
    return candidate.size() == start.size() + savedTemporarySuffixLength && candidate.startsWith(start)
        && isLettersOnly(QStringView(candidate).right(savedTemporarySuffixLength));
}

bool isEarlierTemporaryName(const QString& candidate, const QString& fileName)
{
    if (candidate.size() != fileName.size() + 1 + savedTemporarySuffixLength || !candidate.startsWith(fileName + u'.'))
        return false;
    const QString suffix = candidate.right(savedTemporarySuffixLength);
    // "aBcDeF" differs from both its lower and its upper form and passes; "backup" equals its
    // lower form and fails.
    return isLettersOnly(suffix) && suffix != suffix.toLower() && suffix != suffix.toUpper();
}

QStringList namesInFolder(int folder)
{
    QStringList names;
    // closedir closes the descriptor it was given, so the listing takes a duplicate and the
    // caller's stays open for the checks and removals that follow.
    const int listed = ::dup(folder);
    DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!listing) {
        // A failed fdopendir leaves the duplicate open, to be closed here.
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(listing))
        names.append(QFile::decodeName(entry->d_name));
    ::closedir(listing);
    return names;
}

} // namespace

void removeKilledSaveLeftoversBeside(const EntryFolder& folder, const QString& relativePath)
{
    if (folder.failure())
        return;
    const QString fileName = duzudevi::Paths::lastComponent(relativePath);
    for (const QString& name : namesInFolder(folder.descriptor())) {
        const bool current = isSavedTemporaryName(name, fileName);
        if (!current && !isEarlierTemporaryName(name, fileName))
            continue;
        const QByteArray entry = QFile::encodeName(name);
        struct stat status {};
        if (::fstatat(folder.descriptor(), entry.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        // The earlier pattern could fit a user's own file, so it also needs the exact mode; the
        // current one carries the mark and does not.
        if (current || (status.st_mode & 07777) == earlierTemporaryMode)
            ::unlinkat(folder.descriptor(), entry.constData(), 0);
    }
}

} // namespace vosk
