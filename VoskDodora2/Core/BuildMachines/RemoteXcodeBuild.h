#pragma once

#include "Core/Build/BuildLayout.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

// The xcode_build tool's build on the project's remote build machine, for
// a chat whose person is signed in to a configured backend (this computer
// has no Xcode of its own).
namespace vosk::RemoteXcodeBuild {

struct Result {
    bool success = false;
    // For the model.
    QString text;
};

// Whether a remote build can be tried: an account is signed in and the
// backend is configured.
bool isAvailable();

// Arguments relative to the layout's root; the name is the repository's as
// the person sees it; the chat's first build that sent settings files says
// so. Never throws.
QCoro::Task<Result> build(BuildLayout layout, XcodeBuildArguments arguments, QString name, QString chatThreadID,
                          duzudevi::CancellationToken cancellation);

} // namespace vosk::RemoteXcodeBuild
