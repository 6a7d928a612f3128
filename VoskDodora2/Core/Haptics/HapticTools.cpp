/*
 * Runs the haptic tools an agent calls and words their results for the model. run first settles
 * which repository the call means and whether it qualifies, then hands it to the list, set or
 * remove function. Setting copies the known keys into an effect, validates it and only then
 * upserts it through the manifest functions, which do the locking and writing; listings and the
 * names in replies are read afresh from the file. Refusals come back as outcomes with a reason the
 * model can act on. statusLine separately words a progress line from the call's name and arguments
 * alone.
 */
#include "Core/Haptics/HapticTools.h"

#include "Foundation/Paths.h"
#include "Core/Haptics/GameHapticLibrary.h"
#include "Core/Haptics/HapticEffectValidation.h"
#include "Core/Haptics/HapticsManifestText.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Storage/StateFile.h"
#include "Text/StrictTextCodecs.h"

#include <QRegularExpression>

namespace vosk::GameHapticLibrary {
namespace {

using duzudevi::Json;

// run and statusLine compare with these names and toolNames lists them; they have to equal the
// names in the tool definitions.
const QString listName = QStringLiteral("list_haptics");
const QString setName = QStringLiteral("set_haptic");
const QString removeName = QStringLiteral("remove_haptic");

const QString writeFailure
    = QStringLiteral("Could not write src/haptics.js. It is missing or no longer exports a map named HAPTICS.");

bool sameFolder(const QString& a, const QString& b)
{
    return duzudevi::Paths::standardized(a) == duzudevi::Paths::standardized(b);
}

// The repository the call names, when it holds a game or web app whose
// haptics file the tools may write; else the refusal.
std::variant<ScopedRepository, PackToolOutcome> qualifiedRepository(const duzudevi::AgentTool& call,
                                                                    const duzudevi::AgentScope& scope)
{
    ScopedRepository repository;
    // resolve reports a repository it cannot settle by throwing ToolFailure, which becomes an
    // outcome here, so the model gets a reason and run no exception.
    try {
        repository = ScopedRepository::resolve(call.parameters, scope, QStringLiteral("a game"));
    } catch (const ToolFailure& failure) {
        return failure.outcome();
    }
    const ProjectProbe probe = ProjectProbe::make(scope);
    for (const RepositoryProbe& candidate : probe.repositories) {
        // The key or the folder is enough for a match. A match that is neither a web app nor has
        // the Game template does not end the search; without a better one, the refusal below names
        // the folder.
        const bool same = candidate.key == repository.key || sameFolder(candidate.url, repository.url);
        if (same && (candidate.type == RepoType::webApp || candidate.hasGameTemplate))
            return repository;
    }
    return PackToolOutcome::failure(duzudevi::Paths::lastComponent(repository.url)
                                    + QStringLiteral(" is not tagged as a web app or a game made from the Game "
                                                     "template, so its haptics file is not written here."));
}

// A manifest that is missing, unreadable or not UTF-8 gives an empty list, the same as one with no
// haptics. This only reads: no manifest lock is taken and nothing is repaired.
QList<Haptic> manifestHaptics(const QString& repository)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(manifestPath(repository));
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return {};
    const std::optional<QString> text = duzudevi::StrictTextCodecs::decodeUtf8(read.bytes);
    return text ? haptics(*text) : QList<Haptic>();
}

QString joinedNames(const QList<Haptic>& list)
{
    QStringList names;
    for (const Haptic& haptic : list)
        names.append(haptic.name);
    return names.join(QStringLiteral(", "));
}

PackToolOutcome listHaptics(const QString& repository)
{
    const QList<Haptic> list = manifestHaptics(repository);
    if (list.isEmpty())
        return PackToolOutcome::plain(true, QStringLiteral("The game has no haptics yet. Add one with set_haptic."));
    QStringList lines;
    for (const Haptic& haptic : list)
        lines.append(haptic.name + QStringLiteral(": ") + haptic.json);
    const QString count = QString::number(list.size()) + QStringLiteral(" haptic") + (list.size() == 1 ? "" : "s");
    return PackToolOutcome::plain(true, count + QStringLiteral(":\n") + lines.join(u'\n')
                                            + QStringLiteral("\n\nPlay one from a scene with haptic('<name>') from src/haptics.js."));
}

// Takes over only the keys an effect may have, so the name, the repository and anything unknown
// stay out of the manifest.
Json effectOf(const Json& parameters)
{
    Json effect = Json::object();
    const auto events = parameters.find("events");
    // Events of the wrong shape are left out; validate then answers that an 'events' array is
    // needed.
    if (events != parameters.end() && isArrayOfObjects(*events))
        effect["events"] = *events;
    // These are copied whatever their type, so that validate can refuse a bad one, such as curves
    // given as a single object.
    for (const char* key : {"curves", "loop", "loopEnd", "playbackRate", "sustained"}) {
        const auto value = parameters.find(key);
        if (value != parameters.end())
            effect[key] = *value;
    }
    return effect;
}

// The path is set only after the manifest was written; listings and failures get none here.
PackToolOutcome changed(const QString& message, const QString& repository, const duzudevi::AgentScope& scope)
{
    PackToolOutcome outcome = PackToolOutcome::plain(true, message);
    outcome.affectedFilePath = scope.displayPath(manifestPath(repository));
    return outcome;
}

PackToolOutcome setHaptic(const Json& parameters, const QString& repository, const duzudevi::AgentScope& scope)
{
    const std::optional<QString> name = ToolArguments::text(parameters, "name");
    if (!name)
        return PackToolOutcome::failure(QStringLiteral("name is required."));
    static const QRegularExpression usableName(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    if (!usableName.match(*name).hasMatch())
        return PackToolOutcome::failure(u'\'' + *name
                                        + QStringLiteral("' is not a usable haptic name. Use letters, digits, - or _, "
                                                         "starting with a letter."));
    const Json effect = effectOf(parameters);
    // This has to come before upsert, which checks only that the effect can be rendered, not its
    // ranges or durations.
    if (const std::optional<QString> problem = validate(effect))
        return PackToolOutcome::failure(QStringLiteral("Not saved: ") + *problem);
    if (!upsert(*name, effect, repository))
        return PackToolOutcome::failure(writeFailure);
    // The names are read back after the write, so the reply shows what the file now holds, another
    // chat's additions included.
    return changed(QStringLiteral("Saved '") + *name + QStringLiteral("'. Play it with haptic('") + *name
                       + QStringLiteral("') imported from src/haptics.js. The game now has: ")
                       + joinedNames(manifestHaptics(repository)) + u'.',
                   repository, scope);
}

// The name is not held to set_haptic's pattern, so an entry written by hand under another kind of
// name can be removed too.
PackToolOutcome removeHaptic(const Json& parameters, const QString& repository, const duzudevi::AgentScope& scope)
{
    const std::optional<QString> name = ToolArguments::text(parameters, "name");
    if (!name)
        return PackToolOutcome::failure(QStringLiteral("name is required."));
    switch (remove(*name, repository)) {
    case RemoveOutcome::removed:
        return changed(QStringLiteral("Removed '") + *name + QStringLiteral("'. Nothing may call haptic('") + *name
                           + QStringLiteral("') now."),
                       repository, scope);
    // Answered as a failure with the names that do exist, so a misspelled name can be corrected in
    // the next call.
    case RemoveOutcome::absent:
        return PackToolOutcome::failure(QStringLiteral("No haptic named '") + *name + QStringLiteral("'. The game has: ")
                                        + joinedNames(manifestHaptics(repository)) + u'.');
    case RemoveOutcome::failed: break;
    }
    return PackToolOutcome::failure(writeFailure);
}

QString hapticNameOf(const duzudevi::AgentTool& call)
{
    // When the parameters are not an object, find is not called and name is the end iterator,
    // which the test below turns away.
    const auto name = call.parameters.is_object() ? call.parameters.find("name") : call.parameters.end();
    if (name != call.parameters.end() && name->is_string())
        return QString::fromStdString(name->get<std::string>());
    return QStringLiteral("a haptic");
}

} // namespace

const QSet<QString>& toolNames()
{
    static const QSet<QString> names{listName, setName, removeName};
    return names;
}

PackToolOutcome run(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope)
{
    // The repository is checked before the tool's name is looked at, so listing too is refused for
    // a repository that does not qualify.
    const std::variant<ScopedRepository, PackToolOutcome> qualified = qualifiedRepository(call, scope);
    if (const auto* refusal = std::get_if<PackToolOutcome>(&qualified))
        return *refusal;
    const QString repository = std::get<ScopedRepository>(qualified).url;
    if (call.name == listName)
        return listHaptics(repository);
    if (call.name == setName)
        return setHaptic(call.parameters, repository, scope);
    if (call.name == removeName)
        return removeHaptic(call.parameters, repository, scope);
    return PackToolOutcome::unknownTool(call.name);
}

std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished)
{
    if (call.name == listName)
        return finished ? QStringLiteral("Listed the haptics") : QStringLiteral("Listing the haptics...");
    const QString name = hapticNameOf(call);
    if (call.name == setName)
        return finished ? QStringLiteral("Saved the ") + name + QStringLiteral(" haptic")
                        : QStringLiteral("Saving the ") + name + QStringLiteral(" haptic...");
    if (call.name == removeName)
        return finished ? QStringLiteral("Removed the ") + name + QStringLiteral(" haptic")
                        : QStringLiteral("Removing the ") + name + QStringLiteral(" haptic...");
    return std::nullopt;
}

} // namespace vosk::GameHapticLibrary
