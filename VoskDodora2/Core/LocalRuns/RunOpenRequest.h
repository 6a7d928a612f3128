#pragma once

#include "Core/RunConfiguration/RepoType.h"

#include <QString>
#include <QUrl>
#include <QUuid>

namespace vosk {

// A request to a chat's workspace to show a run's page; a fresh id for each.
struct RunOpenRequest {
    QUuid id;
    QString chatID;
    QUrl url;
    RepoType type = RepoType::webApp;

    bool operator==(const RunOpenRequest&) const = default;
};

} // namespace vosk
