#include "Core/ProjectFiles/ProjectFileTextSave.h"

#include "Configuration/Vidiv.h"
#include "Core/ProjectFiles/ProjectFileHandle.h"
#include "Core/ProjectFiles/ProjectFileLocation.h"
#include "Foundation/Paths.h"
#include "Logging/VidivLogger.h"
#include "Text/StrictTextCodecs.h"
#include "ToolEngine/ToolFileWrites.h"

#include <cerrno>
#include <utility>

namespace vosk {

namespace {

using Kind = ProjectFileTextSaveOutcome::Kind;

QString refusedSaveMessage()
{
    return QStringLiteral("Refusing to save a file outside the project directory.");
}

ProjectFileTextSaveOutcome refusedSave()
{
    return {Kind::outsideRoot, std::nullopt, refusedSaveMessage(), {}};
}

ProjectFileTextSaveOutcome changedSinceLoad()
{
    return {Kind::changedOnDisk, std::nullopt, {}, {}};
}

// analyticsDetail names the step that failed: the write reports a sentence,
// not an error code, and its sentences may hold paths.
ProjectFileTextSaveOutcome saveFailure(const QString& fileURL, const QString& description, const QString& analyticsDetail)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("Failed to save edited project file"),
                                   {{QStringLiteral("action"), QStringLiteral("saveFile")},
                                    {QStringLiteral("path"), fileURL},
                                    {QStringLiteral("error"), description}});
    return {Kind::failed, std::nullopt, description, analyticsDetail};
}

// What the file is now, looked at through the same opener as a load, so a
// final link inside the root gives its target's stamp, as it did then.
struct SavedFileOnDisk {
    ProjectFileHandle::Outcome outcome;
    ProjectFileStamp stamp;
    int errorNumber = 0;
};

SavedFileOnDisk savedFileOnDisk(const QString& rootURL, const QString& fileURL)
{
    const ProjectFileHandle file =
        ProjectFileHandle::open(rootURL, fileURL, ProjectFileHandle::FinalLink::followedInsideRoot);
    if (file.outcome() != ProjectFileHandle::Outcome::opened)
        return {file.outcome(), {}, file.errorNumber()};
    return {file.outcome(), ProjectFileStamp::of(file.descriptor())};
}

// Refuses a file outside the root: the file about to be replaced with any
// final link resolved (so a link swapped into the path since the load is
// refused), or the place of a file about to be made anew. Remembers whether
// it refused, to tell a refusal from a failed write.
class InsideRootCheck {
public:
    explicit InsideRootCheck(QString canonicalRoot)
        : m_root(std::move(canonicalRoot))
    {
    }

    std::optional<QString> refusalFor(const QString& written)
    {
        if (duzudevi::Paths::contains(m_root, written))
            return std::nullopt;
        m_refused = true;
        return refusedSaveMessage();
    }
    duzudevi::ToolFileWrites::WrittenFileCheck asWrittenFileCheck()
    {
        return [this](const QString& written) { return refusalFor(written); };
    }
    bool refused() const { return m_refused; }

private:
    QString m_root;
    bool m_refused = false;
};

// A file gone since the load is made anew; the folder it goes in is opened
// without following links, so it cannot be led out of the root either.
std::optional<QString> writeText(const QString& actingPath, const QByteArray& bytes, bool isGone, InsideRootCheck& insideRoot)
{
    if (!isGone)
        return duzudevi::ToolFileWrites::replaceContents(actingPath, bytes, insideRoot.asWrittenFileCheck());
    if (std::optional<QString> refusal = insideRoot.refusalFor(actingPath))
        return refusal;
    return duzudevi::ToolFileWrites::createExclusively(actingPath, bytes);
}

} // namespace

ProjectFileTextSaveOutcome saveProjectFileText(const QString& rootURL, const QString& fileURL, const QString& text,
                                               const ProjectFileStamp& expectedStamp, ProjectFileConflictRule rule)
{
    const std::optional<QString> canonicalRoot = ProjectFileLocation::resolved(rootURL);
    if (!canonicalRoot || !ProjectFileLocation::isInside(fileURL, rootURL))
        return refusedSave();
    const SavedFileOnDisk before = savedFileOnDisk(rootURL, fileURL);
    if (before.outcome == ProjectFileHandle::Outcome::outsideRoot)
        return refusedSave();
    if (before.outcome == ProjectFileHandle::Outcome::unreadable)
        return saveFailure(fileURL, duzudevi::ToolFileWrites::errorDescription(before.errorNumber),
                       QStringLiteral("unreadable_file"));
    const bool isGone = before.outcome == ProjectFileHandle::Outcome::missing;
    if (rule == ProjectFileConflictRule::keepChangesOnDisk && (isGone || before.stamp != expectedStamp))
        return changedSinceLoad();

    const std::optional<QString> actingPath =
        duzudevi::ToolFileWrites::actingPath(duzudevi::Paths::standardized(fileURL));
    if (!actingPath)
        return saveFailure(fileURL, duzudevi::ToolFileWrites::errorDescription(ENOENT), QStringLiteral("missing_folder"));
    const std::optional<QByteArray> bytes = duzudevi::StrictTextCodecs::encodeUtf8(text);
    if (!bytes)
        return saveFailure(fileURL, QStringLiteral("The text holds a character that cannot be saved as UTF-8."),
                       QStringLiteral("unencodable_text"));
    InsideRootCheck insideRoot(*canonicalRoot);
    const std::optional<QString> writeFailure = writeText(*actingPath, *bytes, isGone, insideRoot);
    if (insideRoot.refused())
        return refusedSave();
    if (writeFailure)
        return saveFailure(fileURL, *writeFailure, QStringLiteral("write_failed"));
    // Taken right after the rename; a write by another program within that
    // moment would pass for ours.
    const ProjectFileStamp written = savedFileOnDisk(rootURL, fileURL).stamp;
    return {Kind::saved, ProjectLoadedTextFile::make(text, fileURL, written), {}, {}};
}

} // namespace vosk
