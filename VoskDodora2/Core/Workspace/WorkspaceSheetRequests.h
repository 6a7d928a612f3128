#pragma once

#include "Core/Publishing/PreviewRunSheetStart.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Workspace/IntegrationPromptCandidates.h"
#include "Core/Workspace/WorkspaceRequests.h"

#include <QPointer>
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

// A web run whose private preview is built and opened from a sheet, on
// the repository's publish model.
struct PreviewSheetRequest {
    WebRunTarget target;
    // The registry's models live as long as the app; a test's may go first.
    QPointer<PublishModel> model;
    PreviewRunSheetStart start = PreviewRunSheetStart::build;

    // Told apart by their model.
    QString id() const { return QString::number(quintptr(model.data()), 16); }
    bool operator==(const PreviewSheetRequest&) const = default;
};

// The browsed repository's site, to publish or manage.
struct BrowserPublishRequest {
    QString repositoryKey;

    bool operator==(const BrowserPublishRequest&) const = default;
};

} // namespace vosk
