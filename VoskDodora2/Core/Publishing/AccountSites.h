#pragma once

#include "Foundation/Date.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vosk {

// One site of the signed-in account as the backend lists it.
struct AccountSite {
    QString id;
    // The server project the site belongs to, as the publish store keeps it
    // per repository and account.
    QString projectId;
    QString slug;
    QString url;
    std::optional<QString> previewUrl;
    // Only "active" means anything here.
    QString status;
    // The version that is live; none when no version is.
    std::optional<qint64> liveVersion;

    bool operator==(const AccountSite&) const = default;
};

// One row of the account's published sites.
struct AccountSiteRow {
    AccountSite site;
    // The name of the site's backend project; none when the account's project
    // list lacks it, gives it no name, or could not be read.
    std::optional<QString> name;
    // The local projects that publish to the site's backend project for the
    // signed-in account, in ascending order; order counts for equality.
    QStringList localProjects;

    bool operator==(const AccountSiteRow&) const = default;
};

// One API key of a site; its value never comes back from the backend.
struct AccountSiteKey {
    QString name;
    // The key's last update as the backend reports it; none when it gave none
    // or its time stamp does not read.
    std::optional<duzudevi::Date> updatedAt;

    bool operator==(const AccountSiteKey&) const = default;
};

// The account's sites and their keys on the backend. Every request is pinned
// to the account signed in when the call began.
namespace AccountSites {

// The account's active sites that have a live version, in the backend's
// order, each with its project's name (best effort) and the local projects
// that publish to it. Throws VoskAPIError::signedOut without an account
// (nothing sent) and every failure of the "sites" request.
QCoro::Task<std::vector<AccountSiteRow>> fetchListing();

// When the build of the version started; none when the backend gives no
// time or one that does not read. Throws the request's failures.
QCoro::Task<std::optional<duzudevi::Date>> fetchVersionTimes(QString projectID, qint64 version);

// A backend time stamp: RFC 3339 to the second after any fraction of the
// seconds is dropped (never rounded into them); anything else is none.
std::optional<duzudevi::Date> parseTimestamp(const QString& text);

// Ascending by name in plain code-point order of the composed forms: case
// counts and nothing is localised, so "Z" comes before "a".
void sortKeys(std::vector<AccountSiteKey>& keys);

} // namespace AccountSites

} // namespace vosk
