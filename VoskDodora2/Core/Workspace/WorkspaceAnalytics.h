#pragma once

#include "Core/Analytics/AnalyticsEvent.h"

#include <QVariantMap>

#include <functional>
#include <memory>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

// Sends one of the workspace's analytics events.
using WorkspaceCapture = std::function<void(AnalyticsEvent event, const QVariantMap& properties)>;

// The workspace's project events: sent with the project's context, and not
// at all without a project.
WorkspaceCapture projectCapture(std::shared_ptr<duzudevi::ProjectModel> project);

// The chat's events: with the project's context when the chat has a
// project, else on their own.
WorkspaceCapture chatCapture(std::shared_ptr<duzudevi::ProjectModel> project);

} // namespace vosk
