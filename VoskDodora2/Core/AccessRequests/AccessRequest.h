#pragma once

#include "Core/AccessRequests/AccessRequestTarget.h"
#include "Foundation/Date.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace vosk {

// One pending question of a chat, and every text shown for it.
struct AccessRequest {
    enum class Phase {
        asking,
        // An allowed clone that is still running: shown, no longer asked.
        working,
    };

    QUuid id;
    duzudevi::Date askedAt;
    QString chatID;
    AccessRequestTarget target;
    // The chat's project when it was asked, when the chat is in one.
    std::optional<QString> chatProjectName;
    // Asked for something the person started rather than an agent turn.
    bool outsideTurn = false;
    Phase phase = Phase::asking;

    // The question, the bar's title.
    QString title() const;
    // The explanation under the question, with the whole command where one is asked.
    QString detail() const;
    QString notificationTitle() const;
    // The explanation as a desktop notification shows it: a command only by
    // its summary, since the desktop keeps notifications in its history and a
    // command line may carry a token. The bar keeps the full text.
    QString notificationBody() const;

    bool operator==(const AccessRequest&) const = default;
};

} // namespace vosk
