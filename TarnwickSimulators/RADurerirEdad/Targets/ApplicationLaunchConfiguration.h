#pragma once

#include "RADurerirEdad/Data/DataConsumer.h"
#include "RADurerirEdad/Subprocess/Subprocess.h"

#include <memory>
#include <optional>

namespace radureriredad {

enum class ApplicationLaunchMode : quint32 { failIfRunning = 0, foregroundIfRunning = 1, relaunchIfRunning = 2 };

// None for a raw value above 2.
std::optional<ApplicationLaunchMode> applicationLaunchModeFrom(quint32 rawValue);

// Where a launched app's output goes: a consumer, or nowhere.
struct ApplicationOutput {
    std::shared_ptr<DataConsumer> consumer;

    static ApplicationOutput toConsumer(std::shared_ptr<DataConsumer> consumer) { return {std::move(consumer)}; }
    static ApplicationOutput nullDevice() { return {}; }
    bool isNullDevice() const { return !consumer; }
};

// A request to launch an app on a target.
struct ApplicationLaunchConfiguration {
    QString bundleID;
    std::optional<QString> bundleName;
    QStringList arguments;
    EnvironmentMap environment;
    bool waitForDebugger = false;
    ApplicationOutput stdOut;
    ApplicationOutput stdErr;
    ApplicationLaunchMode launchMode = ApplicationLaunchMode::failIfRunning;

    // "App Launch <id> (<name>)", "(null)" without a name.
    QString description() const;
};

} // namespace radureriredad
