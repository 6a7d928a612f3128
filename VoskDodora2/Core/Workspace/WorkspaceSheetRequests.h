#pragma once

#include "Core/Workspace/IntegrationPromptCandidates.h"
#include "Core/Workspace/WorkspaceRequests.h"

#include <QString>
#include <QUrl>

namespace vosk {

// What the workspace's sheets of the integrations, the preview and the
// publishing are opened for. Each is told apart from another by its id:
// a sheet shown for one gives way when another takes its place.

// A question an integration waits for the person to answer.
struct IntegrationQuestion {
    QString id;
    QString integrationID;

    bool operator==(const IntegrationQuestion&) const = default;
};

// An integration whose key the person is to enter.
struct IntegrationKeyRequest {
    QString integrationID;

    bool operator==(const IntegrationKeyRequest&) const = default;
};

// A web run whose preview is shown in a sheet.
struct PreviewSheetRequest {
    WebRunTarget target;
    QUrl url;

    QString id() const { return target.repository.key + QLatin1Char('\n') + url.toString(); }
    bool operator==(const PreviewSheetRequest&) const = default;
};

// The browsed repository's site, to publish or manage.
struct BrowserPublishRequest {
    QString repositoryKey;

    bool operator==(const BrowserPublishRequest&) const = default;
};

} // namespace vosk
