/*
 * Asks xcodebuild for the build settings of a plan and works out from them where the built app
 * lies and how it is identified. builtApp reuses the arguments of the build itself, so the
 * settings describe the same scheme, configuration and derived data. The output then passes
 * through parsedList, which cuts out the JSON, and appOf, which accepts or rejects one target's
 * settings. Unreadable output and output without an app both end as none.
 */
#include "Core/LocalRuns/IOSBuiltApp.h"

#include "Core/Xcode/XcodeCommand.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <QFileInfo>

namespace vosk::LocalIOSRuns {

namespace {

using Settings = duzudevi::Json;

std::optional<QString> setting(const Settings& settings, const char* name)
{
    const auto value = settings.find(name);
    if (value == settings.end() || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

bool describesAnApp(const Settings& settings)
{
    if (setting(settings, "WRAPPER_EXTENSION") == QStringLiteral("app"))
        return true;
    const std::optional<QString> wrapper = setting(settings, "WRAPPER_NAME");
    return wrapper && wrapper->endsWith(QStringLiteral(".app"));
}

// None as soon as the folder, the product name or the bundle identifier is missing; the other two
// values have a fallback or may stay empty.
std::optional<BuiltApp> appOf(const Settings& settings)
{
    if (!describesAnApp(settings))
        return std::nullopt;
    const std::optional<QString> folder = setting(settings, "TARGET_BUILD_DIR");
    std::optional<QString> product = setting(settings, "WRAPPER_NAME");
    // Settings can pass as an app by WRAPPER_EXTENSION alone, and then the wrapper name may be
    // missing.
    if (!product)
        product = setting(settings, "FULL_PRODUCT_NAME");
    const std::optional<QString> bundleID = setting(settings, "PRODUCT_BUNDLE_IDENTIFIER");
    if (!folder || !product || !bundleID)
        return std::nullopt;
    BuiltApp app;
    app.path = *folder + u'/' + *product;
    app.bundleID = *bundleID;
    // Without EXECUTABLE_NAME only the last suffix is cut from the product: "My.App.app" gives
    // "My.App".
    app.executable = setting(settings, "EXECUTABLE_NAME").value_or(QFileInfo(*product).completeBaseName());
    app.deploymentTarget = setting(settings, "IPHONEOS_DEPLOYMENT_TARGET");
    return app;
}

duzudevi::Json parsedList(const QString& output)
{
    const qsizetype first = output.indexOf(u'[');
    const qsizetype last = output.lastIndexOf(u']');
    // Both brackets are needed and in order. For "note", a line break and "[{}]", first is 5 and
    // last is 8, so four characters are parsed.
    if (first < 0 || last <= first)
        return {};
    try {
        return duzudevi::JsonText::parse(output.mid(first, last - first + 1).toUtf8());
    } catch (const duzudevi::JsonDecodeError&) {
        // An empty value is no array, which is how parseBuiltApp recognises a failed read.
        return {};
    }
}

} // namespace

std::optional<BuiltApp> parseBuiltApp(const QString& output)
{
    const duzudevi::Json targets = parsedList(output);
    if (!targets.is_array())
        return std::nullopt;
    for (const duzudevi::Json& target : targets) {
        // An item that is no object makes the whole list unreadable, while an object without build
        // settings is only passed over.
        if (!target.is_object())
            return std::nullopt;
        const auto settings = target.find("buildSettings");
        if (settings == target.end() || !settings->is_object())
            continue;
        if (std::optional<BuiltApp> app = appOf(*settings))
            return app;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<BuiltApp>> builtApp(BuildPlan plan, QString developerDirectory)
{
    QStringList arguments = buildArguments(plan);
    arguments << QStringLiteral("-showBuildSettings") << QStringLiteral("-json");
    // The status is not looked at: what the output names is the answer.
    const XcodeCommand::Result read = co_await XcodeCommand::run(arguments, developerDirectory, true, buildSettingsLimit);
    co_return parseBuiltApp(read.output);
}

} // namespace vosk::LocalIOSRuns
