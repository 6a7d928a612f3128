#include "Integrations/ProjectIntegrationSwitches.h"

#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Integrations/IntegrationJson.h"
#include "Json/JsonText.h"
#include "Storage/FileRemoval.h"
#include "Storage/InvalidStateFolderNameError.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QLockFile>

#include <algorithm>

namespace duzudevi::ProjectIntegrationSwitches {

namespace {



// Long enough for a writer's atomic write of a few ids; a reader that waits
// longer takes the file as unreadable.
constexpr int lockWaitMilliseconds = 2000;

std::mutex& processLock()
{
    static std::mutex lock;
    return lock;
}

std::optional<QSet<QString>> decodeOff(const QByteArray& bytes)
{
    const std::optional<Json> parsed = JsonText::parseObject(bytes);
    if (!parsed)
        return std::nullopt;
    const auto off = parsed->find("off");
    if (off == parsed->end() || !off->is_array())
        return std::nullopt;
    QSet<QString> ids;
    for (const Json& id : *off) {
        if (!id.is_string())
            return std::nullopt;
        ids.insert(QString::fromStdString(id.get<std::string>()));
    }
    return ids;
}

} // namespace

QString filePath(const QString& stateFolder)
{
    return Paths::appending(stateFolder, fileName);
}

Lock::Lock(const QString& stateFolder)
    : m_processLock(processLock())
{
    if (!QDir(stateFolder).exists())
        return;
    auto file = std::make_unique<QLockFile>(Paths::appending(stateFolder, lockFileName));
    if (file->tryLock(lockWaitMilliseconds))
        m_file = std::move(file);
}

Lock::~Lock()
{
    // The lock file goes before the process lock, so the next holder in
    // this process finds it free.
    m_file.reset();
}

bool Lock::holdsFile() const
{
    return m_file != nullptr;
}

QSet<QString> readOff(const QString& stateFolder)
{
    const StateFile::ReadResult read = StateFile::read(filePath(stateFolder));
    if (read.status != StateFile::ReadStatus::read)
        return {};
    return decodeOff(read.bytes).value_or(QSet<QString>{});
}

QSet<QString> offIDs(const std::optional<QString>& projectFolder, const std::optional<QString>& metaFolder)
{
    if (!projectFolder || projectFolder->isEmpty())
        return {};
    QString stateFolder;
    try {
        stateFolder = ProjectStateStore::stateDirectory(*projectFolder, metaFolder);
    } catch (const InvalidStateFolderNameError&) {
        return {};
    }
    // Only the process lock: writers replace the file whole, so a read reads
    // it as before or as after a change, and the lock file's creation (synced
    // to disk) would cost a reader of many projects a millisecond each.
    const std::lock_guard lock(processLock());
    return readOff(stateFolder);
}

void set(const QString& stateFolder, const QSet<QString>& knownIDs, Switch wanted, const QString& integrationID)
{
    QSet<QString> off = readOff(stateFolder).intersect(knownIDs);
    if (wanted == Switch::on)
        off.remove(integrationID);
    else
        off.insert(integrationID);
    const QString path = filePath(stateFolder);
    if (off.isEmpty()) {
        removeFileIfPresent(path);
        return;
    }
    if (!QDir().mkpath(stateFolder))
        throw UserFacingError(QStringLiteral("The folder “%1” could not be created.").arg(stateFolder),
                              QStringLiteral("integration_switches_folder_not_created"));
    QStringList ids(off.begin(), off.end());
    std::sort(ids.begin(), ids.end());
    Json ordered = Json::array();
    for (const QString& id : ids)
        ordered.push_back(id);
    if (const std::optional<QString> error
        = StateFile::writeAtomically(path, IntegrationJson::encode(Json{{"off", ordered}})))
        throw UserFacingError(*error, QStringLiteral("integration_switches_not_written"));
}

} // namespace duzudevi::ProjectIntegrationSwitches
