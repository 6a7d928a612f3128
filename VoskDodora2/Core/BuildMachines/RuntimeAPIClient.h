#pragma once

#include "Core/BuildMachines/RuntimeInstance.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <exception>
#include <map>
#include <optional>

// The backend's runtime service: it hands out remote Xcode machines and iOS
// simulators, and upload slots for builds. Every request carries the
// signed-in account's token, with one retry after a refresh on 401. Failures
// throw RuntimeAPIError (transport failures pass through unchanged). Any thread.
namespace vosk::RuntimeAPIClient {

using Labels = std::map<QString, QString>;

// The kind word ("simulator" or "xcode"), "_" and a new lower-case UUID,
// and the labels that name and type every new instance.
struct InstanceLabels {
    QString displayName;
    Labels labels;
};
enum class InstanceKind { simulator, xcode };
InstanceLabels instanceLabels(InstanceKind kind);

// The answer of the route, its keys converted from snake case (an empty
// answer reads as {}). Bodies go with sorted keys.
QCoro::Task<duzudevi::Json> send(QByteArray method, QString path, std::optional<duzudevi::Json> body,
                                 duzudevi::CancellationToken cancellation = {});

QCoro::Task<RuntimeInstance> createXcodeInstance(QString displayName, Labels labels, QString inactivityTimeout);
QCoro::Task<> deleteXcodeInstance(QString instanceID);
QCoro::Task<> deleteIOSInstance(QString instanceID);
// Marks the instance as used so that it does not idle out.
QCoro::Task<> touchInstance(QString instanceID);
// An upload slot for the build's result under the name.
QCoro::Task<RuntimeAsset> createAsset(QString name, duzudevi::CancellationToken cancellation = {});

// The name of a failure's type for analytics ("RuntimeAPIError", "HttpError").
QString errorTypeName(const std::exception& error);

} // namespace vosk::RuntimeAPIClient
