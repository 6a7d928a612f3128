#include "Core/Haptics/GameHapticLibrary.h"

#include "Configuration/Vidiv.h"
#include "Core/Haptics/HapticLiteral.h"
#include "Core/Haptics/HapticsManifestTemplate.h"
#include "Core/Haptics/HapticsManifestText.h"
#include "Core/StepJournals/FileSetChange.h"
#include "Core/UnreadableFiles/UnreadableFile.h"
#include "Foundation/Paths.h"
#include "Storage/StateFile.h"
#include "Text/StrictTextCodecs.h"
#include "ToolEngine/RepositoryFileWrites.h"


#include <map>
#include <memory>
#include <mutex>
#include <variant>

namespace vosk::GameHapticLibrary {
namespace {

using duzudevi::LogFields;
using duzudevi::StateFile;
using duzudevi::VidivLogLevel;

// Two chats that reach one repository may edit its manifest at once: each
// manifest's read-modify-write runs under a lock of its own.
std::mutex& manifestLock(const QString& path)
{
    static std::mutex registryMutex;
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    const std::lock_guard guard(registryMutex);
    // Keyed by the resolved path, so two spellings of one file share a lock.
    const QString key = duzudevi::Paths::canonical(duzudevi::Paths::standardized(path)).value_or(path);
    std::unique_ptr<std::mutex>& lock = locks[key];
    if (!lock)
        lock = std::make_unique<std::mutex>();
    return *lock;
}

struct Missing { };
// The file is there but could not be read (the I/O failed): it is kept as it is.
struct ReadFailed { };
// The file was read but is not UTF-8 text.
struct NotText { };
using ManifestRead = std::variant<QString, Missing, ReadFailed, NotText>;

ManifestRead readManifest(const QString& path)
{
    const StateFile::ReadResult read = StateFile::read(path);
    if (read.status == StateFile::ReadStatus::missing)
        return Missing{};
    if (read.status == StateFile::ReadStatus::failed)
        return ReadFailed{};
    std::optional<QString> text = duzudevi::StrictTextCodecs::decodeUtf8(read.bytes);
    if (!text)
        return NotText{};
    return *std::move(text);
}

const QString* textOf(const ManifestRead& read)
{
    return std::get_if<QString>(&read);
}

// A manifest that is there but that the app cannot edit: not UTF-8, or no
// map found in it.
bool isUneditable(const ManifestRead& read)
{
    const QString* text = textOf(read);
    return std::holds_alternative<NotText>(read) || (text && !parse(*text).names);
}

void logWarning(const QString& message, const LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(VidivLogLevel::warning, message, fields);
}

LogFields editFields(const QString& action, const QString& name, const QString& path)
{
    return {{QStringLiteral("action"), action}, {QStringLiteral("haptic_name"), name}, {QStringLiteral("path"), path}};
}

const QString manifestInRepository = QStringLiteral("src/haptics.js");

// Every manifest path is manifestPath(repository); its writes stay beneath
// that repository and follow no link, so a linked "src" fails them.
QString repositoryOf(const QString& path)
{
    return path.chopped(manifestInRepository.size() + 1);
}

bool writeText(const QString& path, const QString& text, std::optional<QString>* error = nullptr)
{
    const QString repository = repositoryOf(path);
    const std::optional<QString> failure
        = duzudevi::RepositoryFileWrites::writeFile(repository, manifestInRepository, text.toUtf8());
    if (error)
        *error = failure;
    return !failure;
}

// Replaces a manifest the app cannot edit with the text, a copy of its
// bytes kept beside it, as one change of files: the scene imports the
// manifest, so a file stands at its place at every moment, and a kill
// anywhere leaves the person's file there alone or the copy and the new
// manifest both.
bool replaceUneditableManifest(const QString& path, const QString& text)
{
    LogFields fields{{QStringLiteral("action"), QStringLiteral("set_aside_haptics_manifest")},
                     {QStringLiteral("path"), path}};
    const QString repository = repositoryOf(path);
    const StateFile::ReadResult read = StateFile::read(path);
    const std::optional<QString> copy = read.status == StateFile::ReadStatus::read
        ? freeSetAsideNameBeneath(repository, manifestInRepository)
        : std::nullopt;
    const std::optional<QString> failure = copy
        ? FileSetChange::putIntoRepository(repository, {{*copy, read.bytes}, {manifestInRepository, text.toUtf8()}})
        : std::optional<QString>(QStringLiteral("no name to keep its copy under"));
    if (failure) {
        fields.insert(QStringLiteral("error"), *failure);
        logWarning(QStringLiteral("Could not set aside a haptics manifest without a readable HAPTICS map"), fields);
        return false;
    }
    fields.insert(QStringLiteral("moved_to"), *copy);
    logWarning(QStringLiteral("Set aside a haptics manifest without a readable HAPTICS map"), fields);
    return true;
}

// The rendered text, when it passes its checks, written over the manifest,
// or over one the app could not edit, which is then kept beside it.
bool write(const QList<Entry>& entries, const QString& path, const QString& currentText, const QString& action,
           const QString& name, bool overUneditable)
{
    const std::optional<QString> rendered = render(entries, currentText);
    if (!rendered) {
        logWarning(QStringLiteral("Haptics manifest map has no closing brace; haptic not saved"),
                   editFields(action, name, path));
        return false;
    }
    if (!passesSyntaxCheck(*rendered)) {
        logWarning(QStringLiteral("Rendered haptics manifest failed its syntax check; manifest left unchanged"),
                   editFields(action, name, path));
        return false;
    }
    if (overUneditable)
        return replaceUneditableManifest(path, *rendered);
    std::optional<QString> error;
    if (!writeText(path, *rendered, &error)) {
        LogFields fields = editFields(action, name, path);
        fields.insert(QStringLiteral("error"), *error);
        logWarning(QStringLiteral("Failed to write haptics manifest"), fields);
        return false;
    }
    return true;
}

bool repairLocked(const QString& path)
{
    const ManifestRead read = readManifest(path);
    const QString* text = textOf(read);
    if (!text)
        return false;
    const std::optional<QString> repaired = repairedText(*text);
    if (!repaired || !writeText(path, *repaired))
        return false;
    duzudevi::Vidiv::logger()->log(VidivLogLevel::info,
                                   QStringLiteral("Repaired a haptics manifest that no longer parsed"),
                                   {{QStringLiteral("action"), QStringLiteral("repair_haptics_manifest")},
                                    {QStringLiteral("path"), path}});
    return true;
}

bool writeTemplate(const QString& path)
{
    if (writeText(path, manifestTemplate()))
        return true;
    logWarning(QStringLiteral("Failed to write haptics manifest template"),
               {{QStringLiteral("action"), QStringLiteral("create_haptics_manifest")}, {QStringLiteral("path"), path}});
    return false;
}

bool ensureLocked(const QString& path)
{
    const ManifestRead read = readManifest(path);
    if (std::holds_alternative<ReadFailed>(read))
        return false;
    if (std::holds_alternative<Missing>(read))
        return writeTemplate(path);
    if (isUneditable(read))
        return replaceUneditableManifest(path, manifestTemplate());
    repairLocked(path);
    return true;
}

// The manifest an edit starts from, and whether it replaces one the app
// cannot edit. A missing or uneditable one is the template, written with
// the edit at once: written first, a save killed before the edit left a
// manifest that was neither the game's earlier state nor the saved one.
struct StartingManifest {
    ManifestRead read;
    bool overUneditable = false;
};

StartingManifest startingManifest(const QString& path)
{
    const ManifestRead read = readManifest(path);
    if (std::holds_alternative<Missing>(read))
        return {manifestTemplate()};
    if (isUneditable(read))
        return {manifestTemplate(), true};
    ensureLocked(path);
    return {readManifest(path)};
}

} // namespace

QString manifestPath(const QString& repository)
{
    return duzudevi::Paths::standardized(repository) + u'/' + manifestInRepository;
}

bool ensureManifest(const QString& repository)
{
    const QString path = manifestPath(repository);
    const std::lock_guard guard(manifestLock(path));
    return ensureLocked(path);
}

bool repairIfNeeded(const QString& repository)
{
    const QString path = manifestPath(repository);
    const std::lock_guard guard(manifestLock(path));
    return repairLocked(path);
}

bool upsert(const QString& name, const duzudevi::Json& effect, const QString& repository)
{
    const QString path = manifestPath(repository);
    const std::lock_guard guard(manifestLock(path));
    const StartingManifest starting = startingManifest(path);
    const QString* text = textOf(starting.read);
    const std::optional<QString> effectLiteral = literal(effect);
    if (!text || !parse(*text).names || !effectLiteral) {
        logWarning(QStringLiteral("Could not read haptics manifest or render effect; haptic not saved"),
                   editFields(QStringLiteral("upsert_haptic"), name, path));
        return false;
    }
    QList<Entry> list = entries(*text);
    const auto existing = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return entry.name == name; });
    if (existing != list.end())
        existing->literal = *effectLiteral;
    else
        list.append({name, *effectLiteral});
    return write(list, path, *text, QStringLiteral("upsert_haptic"), name, starting.overUneditable);
}

RemoveOutcome remove(const QString& name, const QString& repository)
{
    const QString path = manifestPath(repository);
    const std::lock_guard guard(manifestLock(path));
    repairLocked(path);
    const ManifestRead read = readManifest(path);
    if (std::holds_alternative<Missing>(read))
        return RemoveOutcome::absent;
    const QString* text = textOf(read);
    if (!text || !mapSpan(*text))
        return RemoveOutcome::failed;
    QList<Entry> list = entries(*text);
    const qsizetype removed = list.removeIf([&](const Entry& entry) { return entry.name == name; });
    if (removed == 0)
        return RemoveOutcome::absent;
    return write(list, path, *text, QStringLiteral("remove_haptic"), name, false) ? RemoveOutcome::removed
                                                                            : RemoveOutcome::failed;
}

} // namespace vosk::GameHapticLibrary
