#pragma once

#include "Core/Publishing/PublishPreview.h"
#include "Core/Publishing/PublishRun.h"
#include "Core/Publishing/PublishWire.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

class PublishModel;

// What a web-app repository's website section shows of its publishing: the
// live link and the last preview for the signed-in account, and the run, go
// live or unpublish under way or last ended.
struct WebsiteState {
    std::optional<QString> link;
    std::optional<PublishPreview> preview;
    std::optional<PublishPhase> phase = std::nullopt;
    bool isGoingLive = false;
    bool isUnpublishing = false;
    std::optional<PublishFailure> goLiveFailure = std::nullopt;

    // What "publish-projects.json" holds for the repository and account;
    // nothing without an account.
    static WebsiteState stored(const ScopedRepository& repository, const std::optional<QString>& accountID);
    // What the repository's publish model shows now.
    static WebsiteState of(const PublishModel& model);

    // A built preview that is not the live version: it has its own row.
    bool hasNewPreview() const { return preview && !preview->isLive; }
    bool isPublishing() const { return phase && !phase->isFinal(); }
    bool isBusy() const { return isPublishing() || isGoingLive || isUnpublishing; }
    // The new preview can go live while no run is under way.
    bool showsGoLive() const { return !isPublishing() && hasNewPreview(); }
    // "Stopped" or "Failed" after a run that did not end ready,
    // "Publishing…" during one, else "Preview ready", "Live" or "Not published".
    QString status() const;
    // The status tells of a run that did not end ready.
    bool statusIsFailure() const { return phase && phase->kind() == PublishPhase::Kind::failed; }
    // "View Progress" while busy, else "Manage Publishing" for a live site,
    // else "Publish".
    QString publishTitle() const;
    // The publish row's symbol: "hourglass" while busy, else "arrow.up.circle".
    QString publishSymbol() const;

    // The section's header: "Website", or with the repository's name.
    static QString header(bool showsName, const ScopedRepository& repository);
    // The note under the section; longer for a repository with a
    // "Dockerfile" (file or folder) at its top.
    static QString note(const std::optional<ScopedRepository>& repository);
    // A link as shown: every "https://" left out.
    static QString shownLink(const QString& link);
    // The link as an address to open: only an http or https address with a
    // host, none for anything else.
    static std::optional<QUrl> openableLink(const QString& link);

    bool operator==(const WebsiteState&) const = default;
};

} // namespace vosk
