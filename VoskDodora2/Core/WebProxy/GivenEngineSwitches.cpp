#include "Core/WebProxy/GivenEngineSwitches.h"

#include <QHash>

#include <utility>

namespace vosk::GivenEngineSwitches {

namespace {

// After it the engine reads every argument as a plain argument.
const QString endOfEngineSwitches = QStringLiteral("--");

struct EngineSwitch {
    QString prefix;
    QString name;
};

// As the engine tells a switch from a plain argument on Linux: "--" or "-"
// before a name, the name ending at "=".
std::optional<EngineSwitch> switchIn(const QString& argument)
{
    for (const QLatin1String prefix : {QLatin1String("--"), QLatin1String("-")}) {
        if (argument.startsWith(prefix) && argument.size() > prefix.size())
            return EngineSwitch{prefix, argument.mid(prefix.size()).section(u'=', 0, 0)};
    }
    return std::nullopt;
}

// Every switch of the engine's own proxy settings ("--proxy-server",
// "--no-proxy-server", "--proxy-auto-detect", "--proxy-pac-url",
// "--proxy-bypass-list", "--winhttp-proxy-resolver", ...), its rule for
// WebRTC's UDP and its rules for its own name lookups, which the app sets.
// Names are matched in any case, though the engine reads them in one, so
// that no spelling slips through.
bool choosesHowPagesConnect(const QString& name)
{
    const QString lowered = name.toLower();
    return lowered.contains(u"proxy") || lowered == u"force-webrtc-ip-handling-policy" || lowered == u"host-resolver-rules";
}

bool isFeatureList(const QString& name)
{
    return name == u"enable-features" || name == u"disable-features";
}

} // namespace

QStringList split(const QString& text)
{
    enum class State { between, quoted, unquoted };
    QStringList arguments;
    QString argument;
    State state = State::between;
    for (const QChar character : text) {
        switch (state) {
        case State::between:
            if (character == u'"')
                state = State::quoted;
            else if (character != u' ') {
                argument += character;
                state = State::unquoted;
            }
            break;
        case State::quoted:
            if (character == u'"')
                state = State::unquoted;
            else
                argument += character;
            break;
        case State::unquoted:
            if (character == u'"') {
                state = State::quoted;
            } else if (character == u' ') {
                arguments.append(std::exchange(argument, QString()));
                state = State::between;
            } else {
                argument += character;
            }
            break;
        }
    }
    if (!argument.isEmpty())
        arguments.append(argument);
    return arguments;
}

QStringList given(const std::optional<QString>& variableText, const QStringList& programArguments)
{
    if (variableText)
        return split(*variableText);
    const qsizetype marker = programArguments.indexOf(QLatin1String(argumentsMarker));
    return marker < 0 ? QStringList() : programArguments.mid(marker + 1);
}

Filtered withoutConnectionSwitches(const QStringList& switches)
{
    Filtered filtered;
    for (const QString& argument : switches) {
        if (argument == endOfEngineSwitches) {
            filtered.droppedNames.append(endOfEngineSwitches);
            break;
        }
        const std::optional<EngineSwitch> found = switchIn(argument);
        if (found && choosesHowPagesConnect(found->name))
            filtered.droppedNames.append(found->prefix + found->name);
        else
            filtered.kept.append(argument);
    }
    return filtered;
}

QStringList withFeatureListsJoined(const QStringList& switches)
{
    struct FeatureList {
        qsizetype at;
        QString prefix;
        QStringList features;
    };
    QStringList joined;
    QHash<QString, FeatureList> lists;
    for (const QString& argument : switches) {
        const std::optional<EngineSwitch> found = switchIn(argument);
        if (!found || !isFeatureList(found->name)) {
            joined.append(argument);
            continue;
        }
        auto list = lists.find(found->name);
        if (list == lists.end()) {
            list = lists.insert(found->name, FeatureList{joined.size(), found->prefix, {}});
            joined.append(argument);
        }
        const QString features = argument.section(u'=', 1);
        if (!features.isEmpty())
            list->features.append(features);
        joined[list->at] = list->prefix + found->name + u'=' + list->features.join(u',');
    }
    return joined;
}

} // namespace vosk::GivenEngineSwitches
