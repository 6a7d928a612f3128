/*
 * Turns the JSON input of a request into Job records, or into one message saying why it was
 * refused. requestedJobs checks the shape of the list, then takes the models in order: it tidies
 * name and description, has modelRefusal check them against the jobs accepted so far, and only
 * then lets requestedJob build the record. The first refusal ends the whole request, so the caller
 * gets a job for every model or no job at all.
 */
#include "Core/GameModelTools/ModelGenerationRequest.h"

#include "Core/GameModels/GameModelLibrary.h"
#include "Json/UntypedJson.h"

#include <QTextBoundaryFinder>

namespace vosk::ModelTools {
namespace RequestParts {
namespace {

using duzudevi::Json;
using GameModelLibrary::Job;

// Both limits are also written as digits in the refusal messages below, so a change here has to be
// made there too.
constexpr int mostModels = 4;
constexpr qsizetype longestDescription = 800;

// Characters as a person counts them: an accented letter written with a
// combining mark is one.
qsizetype characterCount(const QString& text)
{
    // Counts grapheme boundaries, not UTF-16 units: an 'e' followed by a combining acute accent
    // has a size() of 2 but counts as 1. An empty text gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString textOrEmpty(const Json& model, const char* key)
{
    return duzudevi::UntypedJson::stringMember(model, key).value_or(QString());
}

// The refusal of one model's first failed check; none when it passes.
std::optional<QString> modelRefusal(const Json& model, const QString& label, const QString& name,
                                    const QString& description, const std::vector<Job>& earlier)
{
    // Gives, for example, "Model 2 of 3 ('fox')". The name is checked before anything else because
    // the later messages use it to point at the model.
    const QString named = label + QStringLiteral(" ('") + name + QStringLiteral("')");
    if (name.isEmpty())
        return label + QStringLiteral(" has no name. Every model needs a name: its file name and what the game passes to "
                                      "createModel, lowercase with hyphens, like 'police-officer'. Nothing was generated; "
                                      "call again with a name for every model.");
    if (!GameModelLibrary::isValidName(name))
        return label + QStringLiteral("'s name '") + name
            + QStringLiteral("' is not valid: use lowercase letters, digits and single hyphens, starting with a letter, "
                             "at most 40 characters, like 'police-officer'. Nothing was generated.");
    if (description.isEmpty())
        return named + QStringLiteral(" has no description of what to sculpt. Nothing was generated.");
    if (const qsizetype length = characterCount(description); length > longestDescription)
        return named + QStringLiteral(" has a description of ") + QString::number(length)
            + QStringLiteral(" characters; at most 800. Nothing was generated.");
    // earlier holds just the accepted models before this one, so a repeated name is refused at its
    // second use.
    if (std::any_of(earlier.begin(), earlier.end(), [&name](const Job& job) { return job.name == name; }))
        return QStringLiteral("The name '") + name
            + QStringLiteral("' is given to two models; every model needs its own name. Nothing was generated.");
    const Json* animated = duzudevi::UntypedJson::member(model, "animated");
    if (animated && !animated->is_boolean())
        return named + QStringLiteral(": animated must be true or false. Nothing was generated.");
    const Json* resolution = duzudevi::UntypedJson::member(model, "texture_resolution");
    // A value that is not a string, such as the number 4, leaves this empty and is then refused as
    // neither '2k' nor '4k'.
    const QString resolutionText = resolution && resolution->is_string() ? duzudevi::UntypedJson::text(*resolution) : QString();
    if (resolution && resolutionText != u"2k" && resolutionText != u"4k")
        return named + QStringLiteral(": texture_resolution must be '2k' or '4k'. Nothing was generated.");
    // get<bool>() relies on the is_boolean check above. An animated model that asks for '2k'
    // outright passes.
    if (animated && animated->get<bool>() && resolutionText == u"4k")
        return named + QStringLiteral(": an animated character is always textured at 2k; leave texture_resolution out. "
                                      "Nothing was generated.");
    return std::nullopt;
}

Job requestedJob(const Json& model, const QString& name, const QString& description)
{
    Job job;
    job.name = name;
    job.description = description;
    const Json* animated = duzudevi::UntypedJson::member(model, "animated");
    // The type is not checked again here, so modelRefusal must have passed the model first.
    job.animated = animated && animated->get<bool>();
    job.stage = QStringLiteral("preview");
    // An explicit '2k' is stored like a missing value: textureResolution stays unset.
    if (textOrEmpty(model, "texture_resolution") == u"4k")
        job.textureResolution = QStringLiteral("4k");
    return job;
}

} // namespace
} // namespace RequestParts

using namespace RequestParts;

std::variant<std::vector<Job>, QString> requestedJobs(const Json& input)
{
    const Json* models = duzudevi::UntypedJson::arrayMember(input, "models");
    // The null test has to come first, as the others dereference models. The object test lets the
    // loop below look up members by key.
    const bool wellFormed = models && !models->empty() && models->size() <= std::size_t(mostModels)
        && std::all_of(models->begin(), models->end(), [](const Json& model) { return model.is_object(); });
    if (!wellFormed)
        return QStringLiteral("models must be a list of 1 to 4 objects, each with a name and a description, e.g. "
                              "{\"models\": [{\"name\": \"police-officer\", \"description\": \"...\"}]}.");
    std::vector<Job> jobs;
    for (std::size_t position = 0; position < models->size(); ++position) {
        const Json& model = (*models)[position];
        const QString label = QStringLiteral("Model ") + QString::number(position + 1) + QStringLiteral(" of ")
            + QString::number(models->size());
        const QString name = textOrEmpty(model, "name").trimmed();
        // simplified() also collapses whitespace inside the text, so the length limit applies to
        // what is stored, and a description of blanks alone becomes empty and is refused.
        const QString description = textOrEmpty(model, "description").simplified();
        if (const std::optional<QString> refusal = modelRefusal(model, label, name, description, jobs))
            return *refusal;
        jobs.push_back(requestedJob(model, name, description));
    }
    return jobs;
}

} // namespace vosk::ModelTools
