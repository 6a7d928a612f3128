#pragma once

#include "Core/Publishing/PublishPreview.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// What a web-app repository's website section shows of its publishing: the
// live link and the last preview stored for the signed-in account. This
// build runs no publishing, so no run is ever in progress or failed.
struct WebsiteState {
    std::optional<QString> link;
    std::optional<PublishPreview> preview;

    // What "publish-projects.json" holds for the repository and account;
    // nothing without an account.
    static WebsiteState stored(const ScopedRepository& repository, const std::optional<QString>& accountID);

    // A built preview that is not the live version: it has its own row and
    // can go live.
    bool hasNewPreview() const { return preview && !preview->isLive; }
    // "Preview ready", "Live" or "Not published".
    QString status() const;
    // "Manage Publishing" for a live site, else "Publish".
    QString publishTitle() const;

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
