/*
 * Checks an effect given as JSON before it is saved and words the first thing wrong with it for
 * the model. validate goes through the events, then the curves, then the loop settings, and stops
 * at the first problem, so one call reports one problem. Keys it has no rule for pass unmentioned,
 * and nothing here changes the effect or touches a file. Events and curves are numbered from 1 in
 * the messages.
 */
#include "Core/Haptics/HapticEffectValidation.h"

#include "Core/Haptics/HapticLiteral.h"

#include <algorithm>

namespace vosk::GameHapticLibrary {
namespace {

using duzudevi::Json;

// The pointer looks into the object itself, so it is valid only while that object lives unchanged.
// Null means the key is absent; a key that holds a JSON null still gives a pointer.
const Json* member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A value that is not a number counts as absent: a duration of "2" in quotes gets the message that
// a duration is needed.
std::optional<double> number(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

QString lowerCasedString(const Json& value)
{
    return QString::fromStdString(value.get<std::string>()).toLower();
}

std::optional<QString> unitRangeProblem(const Json& event, const char* key, const QString& ordinal)
{
    const std::optional<double> value = number(event, key);
    // An absent value is no problem, and both ends are in range: 0 and 1 pass, while an intensity
    // of 1.5 in event 2 gives "Event 2 has intensity 1.5; it must be between 0 and 1."
    if (!value || (*value >= 0 && *value <= 1))
        return std::nullopt;
    return QStringLiteral("Event ") + ordinal + QStringLiteral(" has ") + QString::fromLatin1(key) + u' '
        + numberText(*value) + QStringLiteral("; it must be between 0 and 1.");
}

std::optional<QString> eventProblem(const Json& event, int index)
{
    const QString ordinal = QString::number(index);
    const Json* typeValue = member(event, "type");
    // A type that is absent or not a string is taken as transient, and case is ignored, so
    // 'Continuous' passes.
    const QString type = typeValue && typeValue->is_string() ? lowerCasedString(*typeValue) : QStringLiteral("transient");
    if (type != u"transient" && type != u"continuous")
        return QStringLiteral("Event ") + ordinal + QStringLiteral(" has type '") + type
            + QStringLiteral("'; it must be one of: transient, continuous.");
    if (std::optional<QString> problem = unitRangeProblem(event, "intensity", ordinal))
        return problem;
    if (std::optional<QString> problem = unitRangeProblem(event, "sharpness", ordinal))
        return problem;
    if (type != u"continuous")
        return std::nullopt;
    const std::optional<double> duration = number(event, "duration");
    if (!duration)
        return QStringLiteral("Event ") + ordinal + QStringLiteral(" is continuous and needs a duration in seconds.");
    if (*duration <= 0)
        return QStringLiteral("Event ") + ordinal + QStringLiteral(" has duration ") + numberText(*duration)
            + QStringLiteral("; it must be positive.");
    return std::nullopt;
}

std::optional<QString> curveProblem(const Json& curve, int index)
{
    const QString ordinal = QString::number(index);
    const Json* parameter = member(curve, "parameter");
    if (parameter && parameter->is_string()) {
        const QString target = lowerCasedString(*parameter);
        if (target != u"intensity" && target != u"sharpness")
            return QStringLiteral("Curve ") + ordinal + QStringLiteral(" targets '")
                + QString::fromStdString(parameter->get<std::string>())
                + QStringLiteral("'; it must be one of: intensity, sharpness.");
    }
    const Json* points = member(curve, "points");
    if (!points || !isArrayOfObjects(*points) || points->size() < 2)
        return QStringLiteral("Curve ") + ordinal + QStringLiteral(" needs at least two points to ramp between.");
    const bool everyPointHasValue
        = std::all_of(points->begin(), points->end(), [](const Json& point) { return number(point, "value").has_value(); });
    if (!everyPointHasValue)
        return QStringLiteral("Curve ") + ordinal + QStringLiteral(" has a point with no value.");
    return std::nullopt;
}

// The check gets each element with its number from 1, because the index is raised before the call;
// an empty list has no problem.
template<class Check>
std::optional<QString> firstProblem(const Json& list, Check check)
{
    int index = 0;
    for (const Json& element : list) {
        if (std::optional<QString> problem = check(element, ++index))
            return problem;
    }
    return std::nullopt;
}

std::optional<QString> loopProblem(const Json& effect)
{
    const Json* loop = member(effect, "loop");
    // Only a boolean true counts as looping: a loop of 1 together with a loopEnd is refused.
    const bool loops = loop && loop->is_boolean() && loop->get<bool>();
    if (member(effect, "loopEnd") && !loops)
        return QStringLiteral("'loopEnd' only applies when 'loop' is true.");
    const std::optional<double> rate = number(effect, "playbackRate");
    if (rate && *rate <= 0)
        return QStringLiteral("playbackRate ") + numberText(*rate) + QStringLiteral(" must be greater than 0.");
    return std::nullopt;
}

} // namespace

bool isArrayOfObjects(const Json& value)
{
    // An empty array passes, as all_of holds for no elements, so validate tests the events for
    // emptiness on its own.
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& element) { return element.is_object(); });
}

std::optional<QString> validate(const Json& effect)
{
    const Json* events = member(effect, "events");
    if (!events || !isArrayOfObjects(*events))
        return QStringLiteral("An effect needs an 'events' array describing what to play.");
    if (events->empty())
        return QStringLiteral("'events' is empty, so nothing would play.");
    if (std::optional<QString> problem = firstProblem(*events, eventProblem))
        return problem;
    // Curves are optional, but once the key is there it must hold an array of objects; an empty
    // array passes.
    if (const Json* curves = member(effect, "curves")) {
        if (!isArrayOfObjects(*curves))
            return QStringLiteral("'curves' must be an array of curve objects.");
        if (std::optional<QString> problem = firstProblem(*curves, curveProblem))
            return problem;
    }
    return loopProblem(effect);
}

} // namespace vosk::GameHapticLibrary
