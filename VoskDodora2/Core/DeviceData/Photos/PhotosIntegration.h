#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/CatalogTool.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace vosk {

class PhotosStore;

// The agent's tools over the photo library: finding photos and videos,
// looking at them, copying them into the chat's project and saving a
// project's picture into the library. A value is made for one call and
// dropped after it; it keeps nothing of its own.
//
// Keep the value alive until the task it returns has finished.
struct PhotosIntegration {
    std::shared_ptr<PhotosStore> store;
    // The zone in which dates are read and written.
    DeviceDates dates;
    // Ends a running video command (frames, export) when the call is stopped.
    duzudevi::CancellationToken cancellation;

    // The nine tools, made once and shared.
    static const std::vector<duzudevi::CatalogTool>& tools();

    // Runs the tool of that name (without any prefix) once; arguments that
    // are not an object count as an empty one. Never throws: a failure is a
    // failed outcome with one sentence.
    QCoro::Task<PackToolOutcome> call(QString name, duzudevi::Json arguments, duzudevi::AgentScope scope) const;

    // One method per tool. They throw DeviceToolError with the sentence the
    // model reads, and pass other failures on.
    QCoro::Task<PackToolOutcome> find(duzudevi::Json arguments) const;
    QCoro::Task<PackToolOutcome> findVideos(duzudevi::Json arguments) const;
    QCoro::Task<PackToolOutcome> thumbnailGrid(duzudevi::Json arguments) const;
    QCoro::Task<PackToolOutcome> get(duzudevi::Json arguments) const;
    QCoro::Task<PackToolOutcome> listAlbums() const;
    QCoro::Task<PackToolOutcome> videoFrames(duzudevi::Json arguments) const;
    QCoro::Task<PackToolOutcome> copyToProject(duzudevi::Json arguments, duzudevi::AgentScope scope) const;
    QCoro::Task<PackToolOutcome> copyVideoToProject(duzudevi::Json arguments, duzudevi::AgentScope scope) const;
    QCoro::Task<PackToolOutcome> save(duzudevi::Json arguments, duzudevi::AgentScope scope) const;
};

} // namespace vosk
