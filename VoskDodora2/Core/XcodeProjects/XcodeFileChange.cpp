#include "Core/XcodeProjects/XcodeFileChange.h"

#include "Configuration/Vidiv.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Foundation/Paths.h"
#include "Foundation/RegularFileItself.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Storage/FileSystemError.h"
#include "Storage/MissingFolders.h"
#include "Storage/StateFile.h"
#include "ToolEngine/RepositoryFileWrites.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::XcodeFileChange {

namespace {

const QString recordFolderName = QStringLiteral("XcodeChanges");
const QString recordSuffix = QStringLiteral(".json");
// A record on its way to its name.
const QString newRecordSuffix = QStringLiteral(".new");
const QString writingStep = QStringLiteral("writing");
const QString renamingStep = QStringLiteral("renaming");
// A temporary file is ".<name>.tarnwick-" and six letters, beside its file:
// a name no one else gives a file, so that what a killed change left can be
// told from the repository's own files.
const QString temporaryMark = QStringLiteral(".tarnwick-");
constexpr int temporarySuffixLength = 6;
constexpr mode_t newFileMode = 0644;
// Earlier versions saved through QSaveFile, whose temporary file is
// "<name>." and six random letters of both cases, owner-only.
constexpr mode_t earlierTemporaryMode = 0600;

struct Replacement {
    QString path;
    QString temporary;
};

std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void reachStep(const QString& step)
{
    if (stepHook())
        stepHook()(step);
}

void logChange(duzudevi::VidivLogLevel level, const QString& message, const QString& path, const QString& error)
{
    duzudevi::Vidiv::logger()->log(level, message,
        {{QStringLiteral("action"), QStringLiteral("xcode_file_change")}, {QStringLiteral("path"), path},
            {QStringLiteral("error"), error}});
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

void removeTemporaryFile(const QString& path)
{
    if (duzudevi::isRegularFileItself(path))
        ::unlink(encoded(path).constData());
}

// A file of the repository by its folder, entered without following any
// link, and its name there: every look and change beside a repository's file
// goes through it, so a folder swapped for a link leads nowhere.
struct FileInFolder {
    duzudevi::FileDescriptor folder;
    QByteArray name;
    std::optional<QString> failure;

    explicit FileInFolder(const QString& path)
        : name(encoded(duzudevi::Paths::lastComponent(path)))
    {
        duzudevi::ToolFileWrites::OpenedFolder opened = duzudevi::ToolFileWrites::openFolder(duzudevi::Paths::parent(path));
        folder = std::move(opened.descriptor);
        failure = opened.failure;
    }

    // What lies at the name, a final link not followed; none when nothing does.
    std::optional<struct stat> status() const
    {
        struct stat info {};
        if (failure || ::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        return info;
    }

    bool isRegularFile() const
    {
        const std::optional<struct stat> info = status();
        return info && S_ISREG(info->st_mode);
    }
};

void removeTemporaryFileBeneath(const QString& path)
{
    const FileInFolder file(path);
    if (file.isRegularFile())
        ::unlinkat(file.folder.get(), file.name.constData(), 0);
}

// The file's own mode, so that a change leaves a repository's modes as they were.
mode_t modeFor(const FileInFolder& file)
{
    const std::optional<struct stat> info = file.status();
    return info && S_ISREG(info->st_mode) ? info->st_mode & 07777 : newFileMode;
}

bool isLetters(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar letter) {
        return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
    });
}

bool isTemporaryName(const QString& candidate, const QString& fileName)
{
    const QString start = u'.' + fileName + temporaryMark;
    return candidate.size() == start.size() + temporarySuffixLength && candidate.startsWith(start)
        && isLetters(QStringView(candidate).right(temporarySuffixLength));
}

// A regular, owner-only "<name>.XXXXXX" with letters of both cases: what an
// earlier version's killed save left. A name of one case ("backup") or
// another mode is the repository's own.
bool isEarlierTemporaryName(const QString& candidate, const QString& fileName)
{
    if (candidate.size() != fileName.size() + 1 + temporarySuffixLength || !candidate.startsWith(fileName + u'.'))
        return false;
    const QString suffix = candidate.right(temporarySuffixLength);
    return isLetters(suffix) && suffix != suffix.toLower() && suffix != suffix.toUpper();
}

// The names in the folder the descriptor holds.
QStringList namesIn(int folder)
{
    QStringList names;
    const int listed = ::dup(folder);
    DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(listing))
        names.append(QFile::decodeName(entry->d_name));
    ::closedir(listing);
    return names;
}

// Removes the temporary files killed saves of the file left beside it.
void removeLeftoversBeside(const FileInFolder& file)
{
    if (file.failure)
        return;
    const QString fileName = QFile::decodeName(file.name);
    for (const QString& name : namesIn(file.folder.get())) {
        const bool current = isTemporaryName(name, fileName);
        if (!current && !isEarlierTemporaryName(name, fileName))
            continue;
        const QByteArray entry = encoded(name);
        struct stat info {};
        if (::fstatat(file.folder.get(), entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (current || (info.st_mode & 07777) == earlierTemporaryMode)
            ::unlinkat(file.folder.get(), entry.constData(), 0);
    }
}

QString randomLetters()
{
    QString letters;
    for (int letter = 0; letter < temporarySuffixLength; ++letter) {
        const quint32 pick = QRandomGenerator::global()->bounded(52);
        letters += QChar(char16_t(pick < 26 ? u'a' + pick : u'A' + (pick - 26)));
    }
    return letters;
}

QString temporaryStart(const QString& path)
{
    return QStringLiteral(".") + duzudevi::Paths::lastComponent(path) + temporaryMark;
}

QString temporaryPathFor(const FileInFolder& file, const QString& path)
{
    const QString start = temporaryStart(path);
    while (true) {
        const QString suffix = randomLetters();
        struct stat info {};
        if (::fstatat(file.folder.get(), encoded(start + suffix).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return duzudevi::Paths::parent(path) + u'/' + start + suffix;
    }
}

// Writes all of the bytes to a file just made, and closes it, all of it on
// the disk before it returns; the error's text on failure.
std::optional<QString> fill(int descriptor, const QByteArray& bytes, mode_t mode)
{
    int error = ::fchmod(descriptor, mode) == 0 ? 0 : errno;
    for (qsizetype written = 0; error == 0 && written < bytes.size();) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count >= 0)
            written += count;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    return error == 0 ? std::nullopt : std::optional<QString>(qt_error_string(error));
}

constexpr int newFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;

// Writes a file of the app's own folder that must not exist yet; the
// error's text on failure, with nothing left behind.
std::optional<QString> writeNewFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    const int descriptor = ::open(encoded(path).constData(), newFileFlags, 0600);
    if (descriptor < 0)
        return qt_error_string(errno);
    const std::optional<QString> failure = fill(descriptor, bytes, mode);
    if (failure)
        ::unlink(encoded(path).constData());
    return failure;
}

// The same in a repository.
std::optional<QString> writeNewFileBeneath(const QString& path, const QByteArray& bytes, mode_t mode)
{
    const FileInFolder file(path);
    if (file.failure)
        return file.failure;
    const int descriptor = ::openat(file.folder.get(), file.name.constData(), newFileFlags, 0600);
    if (descriptor < 0)
        return qt_error_string(errno);
    const std::optional<QString> failure = fill(descriptor, bytes, mode);
    if (failure)
        ::unlinkat(file.folder.get(), file.name.constData(), 0);
    return failure;
}

// Renames a temporary file over its file in the folder they share, entered
// without following a link; errno's value on failure.
int renameBeneath(const Replacement& replacement)
{
    const FileInFolder file(replacement.path);
    if (file.failure)
        return ELOOP;
    const int descriptor = file.folder.get();
    const bool renamed = ::renameat(descriptor, encoded(duzudevi::Paths::lastComponent(replacement.temporary)).constData(),
                             descriptor, file.name.constData())
        == 0;
    return renamed ? 0 : errno;
}

// The file's place beneath the boundary, whose own links alone are resolved;
// writeFailed when it lies outside or its folder is reached through a link.
QString placeBeneath(const QString& boundary, const QString& path)
{
    const QString folder = duzudevi::Paths::standardized(boundary);
    const std::optional<QString> inside = duzudevi::Paths::relativeInside(folder, duzudevi::Paths::standardized(path));
    if (!inside || inside->isEmpty())
        throw XcodeProjectError::writeFailed(path + " lies outside " + boundary);
    const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(folder, *inside);
    if (place.refusal)
        throw XcodeProjectError::writeFailed(*place.refusal);
    return place.path;
}

// A link at the name is refused; one swapped in later is replaced by the
// rename, never followed.
void refuseLinkAt(const QString& path, const FileInFolder& file)
{
    if (file.failure)
        throw XcodeProjectError::writeFailed("The file " + path + " could not be written: " + *file.failure);
    const std::optional<struct stat> info = file.status();
    if (info && S_ISLNK(info->st_mode))
        throw XcodeProjectError::writeFailed(path + " is a symbolic link, which is not written through");
}

// Makes a folder of the change in its parent, entered without following a
// link; the error's text on failure. One there already is no failure.
std::optional<QString> makeFolderBeneath(const QString& path)
{
    const FileInFolder folder(path);
    if (folder.failure)
        return folder.failure;
    if (::mkdirat(folder.folder.get(), folder.name.constData(), 0777) != 0 && errno != EEXIST)
        return qt_error_string(errno);
    return std::nullopt;
}

// Removes the folders of an undone change, innermost first, each only when empty.
void removeNewFolders(const QStringList& folders)
{
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        const FileInFolder place(*folder);
        const std::optional<struct stat> info = place.status();
        if (info && S_ISDIR(info->st_mode))
            ::unlinkat(place.folder.get(), place.name.constData(), AT_REMOVEDIR);
    }
}

// The folder and the missing ones above it, outermost first: a place
// beneath the boundary, which exists, so the walk ends there at the latest.
QStringList missingFolders(const QString& folder)
{
    QStringList missing;
    for (QString current = folder; !duzudevi::Paths::existsWithoutFollowing(current);
         current = duzudevi::Paths::parent(current))
        missing.prepend(current);
    return missing;
}

std::optional<QString> recordFolder()
{
    const std::optional<QString> app = duzudevi::Vidiv::appDirectory();
    if (!app)
        return std::nullopt;
    return duzudevi::Paths::appending(*app, recordFolderName);
}

// What one change replaces, and the folders it makes for that.
struct Change {
    std::vector<Replacement> replacements;
    QStringList newFolders;
};

QByteArray recordText(const QString& step, const Change& change)
{
    duzudevi::Json files = duzudevi::Json::array();
    for (const Replacement& replacement : change.replacements)
        files.push_back(duzudevi::Json{{"path", replacement.path}, {"temporary", replacement.temporary}});
    duzudevi::Json folders = duzudevi::Json::array();
    for (const QString& folder : change.newFolders)
        folders.push_back(folder);
    return duzudevi::JsonText::compact(duzudevi::Json{{"step", step}, {"files", files}, {"folders", folders}});
}

// Takes back what a change not yet renamed into place wrote.
void undoWritten(const Change& change)
{
    for (const Replacement& replacement : change.replacements)
        removeTemporaryFileBeneath(replacement.temporary);
    removeNewFolders(change.newFolders);
}

// The record of one change in the app folder; none without an app folder,
// where no launch would finish the change.
class ChangeRecord {
public:
    explicit ChangeRecord(Change change)
        : m_change(std::move(change))
    {
        if (const std::optional<QString> folder = recordFolder()) {
            try {
                duzudevi::makeMissingFolders(*folder);
            } catch (const duzudevi::FileSystemError& error) {
                throw XcodeProjectError::writeFailed("The change could not be recorded before it was made: "
                                                     + error.message());
            }
            m_path = duzudevi::Paths::appending(
                *folder, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + recordSuffix);
        }
    }

    // Writes the step over the record, the old step or the new one whole on
    // disk at every moment; throws writeFailed.
    void record(const QString& step) const
    {
        if (m_path.isEmpty())
            return;
        const QString next = m_path + newRecordSuffix;
        const std::optional<QString> failure = writeNewFile(next, recordText(step, m_change), 0600);
        if (failure || ::rename(encoded(next).constData(), encoded(m_path).constData()) != 0) {
            const QString error = failure.value_or(qt_error_string(errno));
            removeTemporaryFile(next);
            throw XcodeProjectError::writeFailed("The change could not be recorded before it was made: " + error);
        }
    }

    void remove() const
    {
        if (!m_path.isEmpty() && ::unlink(encoded(m_path).constData()) != 0 && errno != ENOENT)
            logChange(duzudevi::VidivLogLevel::error, QStringLiteral("A finished Xcode change could not be cleared"),
                m_path, qt_error_string(errno));
    }

    const Change& change() const { return m_change; }

private:
    Change m_change;
    QString m_path;
};

// One process writes one change at a time, so that the removal of what
// earlier saves left never meets a temporary file of a change in progress.
std::mutex& changeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Makes the change's folders, then writes its temporary files; on failure
// takes all of it back and clears the record.
void writeTemporaryFiles(const std::vector<File>& files, const ChangeRecord& record)
{
    const Change& change = record.change();
    const auto fail = [&](const QString& message) {
        undoWritten(change);
        record.remove();
        throw XcodeProjectError::writeFailed(message);
    };
    for (const QString& folder : change.newFolders) {
        if (const std::optional<QString> failure = makeFolderBeneath(folder))
            fail("The folder " + folder + " could not be created: " + *failure);
    }
    for (size_t index = 0; index < files.size(); ++index) {
        const Replacement& replacement = change.replacements[index];
        const std::optional<QString> failure = writeNewFileBeneath(replacement.temporary, files[index].bytes,
            modeFor(FileInFolder(replacement.path)));
        if (failure)
            fail("The file " + files[index].path + " could not be written: " + *failure);
    }
}

// Renames each temporary file that is still there into place; the first failure's text.
std::optional<QString> renameIntoPlace(const std::vector<Replacement>& replacements)
{
    std::optional<QString> failure;
    for (const Replacement& replacement : replacements) {
        if (!FileInFolder(replacement.temporary).isRegularFile())
            continue;
        if (const int error = renameBeneath(replacement); error != 0 && !failure)
            failure = "The file " + replacement.path + " could not be replaced: " + qt_error_string(error);
        reachStep(QStringLiteral("renamed"));
    }
    return failure;
}

struct RecordedChange {
    QString step;
    Change change;
};

std::optional<RecordedChange> readRecord(const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    QString error = read.error;
    if (read.status == duzudevi::StateFile::ReadStatus::read) {
        try {
            const duzudevi::Json json = duzudevi::JsonText::parse(read.bytes);
            const duzudevi::JsonObjectReader object = duzudevi::JsonValueReader(json).asObject();
            RecordedChange recorded{object.get<QString>("step"), {}};
            for (const duzudevi::JsonValueReader& file : object.required("files").asArray()) {
                const duzudevi::JsonObjectReader fields = file.asObject();
                recorded.change.replacements.push_back({fields.get<QString>("path"), fields.get<QString>("temporary")});
            }
            // Records of earlier versions make no folders.
            if (const std::optional<duzudevi::JsonValueReader> folders = object.optional("folders")) {
                for (const duzudevi::JsonValueReader& folder : folders->asArray())
                    recorded.change.newFolders.append(folder.as<QString>());
            }
            return recorded;
        } catch (const duzudevi::JsonDecodeError& failure) {
            error = failure.message();
        }
    }
    logChange(duzudevi::VidivLogLevel::error, QStringLiteral("An unfinished Xcode change could not be read"), path,
        error);
    return std::nullopt;
}

void finishRecorded(const QString& path)
{
    const std::optional<RecordedChange> record = readRecord(path);
    if (!record)
        return;
    if (record->step == renamingStep) {
        if (const std::optional<QString> failure = renameIntoPlace(record->change.replacements)) {
            logChange(duzudevi::VidivLogLevel::error, QStringLiteral("An interrupted Xcode change could not be finished"),
                path, *failure);
            return;
        }
    } else {
        undoWritten(record->change);
    }
    if (::unlink(encoded(path).constData()) != 0 && errno != ENOENT)
        logChange(duzudevi::VidivLogLevel::error, QStringLiteral("A finished Xcode change could not be cleared"), path,
            qt_error_string(errno));
}

} // namespace

void write(const std::vector<File>& files, const QString& boundary, const QStringList& newFolders)
{
    const std::lock_guard lock(changeMutex());
    Change change;
    for (const QString& folder : newFolders) {
        for (const QString& missing : missingFolders(placeBeneath(boundary, folder))) {
            if (!change.newFolders.contains(missing))
                change.newFolders.append(missing);
        }
    }
    for (const File& file : files) {
        const QString path = placeBeneath(boundary, file.path);
        // A folder the change makes holds nothing to look at yet.
        if (change.newFolders.contains(duzudevi::Paths::parent(path))) {
            change.replacements.push_back({path, duzudevi::Paths::parent(path) + u'/' + temporaryStart(path) + randomLetters()});
            continue;
        }
        const FileInFolder place(path);
        refuseLinkAt(path, place);
        removeLeftoversBeside(place);
        change.replacements.push_back({path, temporaryPathFor(place, path)});
    }
    const ChangeRecord record(std::move(change));
    record.record(writingStep);
    reachStep(QStringLiteral("recorded"));
    writeTemporaryFiles(files, record);
    reachStep(QStringLiteral("written"));
    try {
        record.record(renamingStep);
    } catch (const XcodeProjectError&) {
        undoWritten(record.change());
        record.remove();
        throw;
    }
    reachStep(QStringLiteral("renaming"));
    // A rename that fails leaves the record: the next launch tries the rest again.
    if (const std::optional<QString> failure = renameIntoPlace(record.change().replacements))
        throw XcodeProjectError::writeFailed(*failure);
    record.remove();
}

void finishInterrupted()
{
    const std::optional<QString> folder = recordFolder();
    if (!folder)
        return;
    const QDir records(*folder);
    for (const QString& name : records.entryList({QStringLiteral("*") + newRecordSuffix}, QDir::Files | QDir::Hidden))
        removeTemporaryFile(records.filePath(name));
    const QFileInfoList files =
        records.entryInfoList({QStringLiteral("*") + recordSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files)
        finishRecorded(file.filePath());
}

void setStepHookForTesting(std::function<void(const QString& step)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace vosk::XcodeFileChange
