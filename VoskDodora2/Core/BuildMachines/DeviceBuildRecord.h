#pragma once

#include "Foundation/Date.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <map>
#include <optional>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// What the exec route needs to start the signed build on the build machine.
struct DeviceBuildExec {
    QString xcodeInstanceID;
    // The Xcode project's path as the machine sees it.
    QString machineProject;
    QString scheme;
    QString configuration;
    duzudevi::Json entitlements = duzudevi::Json::object();
    // {"bundle_identifier", "entitlements"} of each extension.
    duzudevi::Json signingTargets = duzudevi::Json::array();

    duzudevi::Json body() const;
};

// A signed device build on the backend. Every route is pinned to the
// account that asked for the install and throws as the backend's routes do.
struct DeviceBuildRecord {
    QString id;
    QString status;
    QString installUrl;
    std::optional<QString> execId;
    std::optional<QString> installExpiresAt;

    // Keys read after their snake case is converted; others are ignored.
    static DeviceBuildRecord fromJson(const duzudevi::JsonObjectReader& reader);

    static QCoro::Task<DeviceBuildRecord> create(QString serverProjectID, std::map<QString, QString> manifest,
                                                 QString accountID);
    static QCoro::Task<DeviceBuildRecord> startExec(QString recordID, DeviceBuildExec exec, QString accountID);
    // "uploaded" or "failed", with the message cut to 2000 characters.
    static QCoro::Task<DeviceBuildRecord> complete(QString recordID, bool uploaded, std::optional<QString> errorMessage,
                                                   QString accountID);
    // complete(failed), every failure dropped.
    static QCoro::Task<> reportFailure(QString recordID, QString message, QString accountID);

    // The https link of an uploaded build; none otherwise.
    std::optional<QString> confirmedInstallURL() const;
    // ISO 8601 with or without a fraction; no zone reads as UTC.
    std::optional<duzudevi::Date> expiryDate() const;

    bool operator==(const DeviceBuildRecord&) const = default;
};

// The text a failed install-link step shows the model; a signed-out failure
// also asks for a sign-in.
QString deviceInstallFailureText(const std::exception& error);

} // namespace vosk
