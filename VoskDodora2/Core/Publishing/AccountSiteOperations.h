#pragma once

#include "Core/Publishing/AccountSites.h"
#include "Core/Publishing/PublishWire.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// The site routes of a backend project: its API keys, redeploying the live
// version, its badge and taking it offline. The one place these routes are
// sent from.
//
// Every request is pinned to an account: the one given, else the one signed
// in when the call begins (VoskAPIError::signedOut and nothing sent when
// nobody is). A project id and a key name each go into the path as one
// percent-encoded segment; an empty one, "." or "..", or one holding a
// control character is refused with a UserFacingError before anything is
// sent. Failures are the backend client's, passed on unchanged.
namespace AccountSites {

using AccountPin = std::optional<QString>;

// Called on the main thread with each status the redeployed version reports.
using RedeployStatusCallback = std::function<void(const QString& status)>;

// The site's keys ordered by sortKeys; a 404 answer is the empty list.
QCoro::Task<std::vector<AccountSiteKey>> fetchKeys(QString projectID, AccountPin accountID = std::nullopt);

// Stores the named key's value.
QCoro::Task<> saveKey(QString value, QString name, QString projectID, AccountPin accountID = std::nullopt);

// Deletes the named key; a 404 answer counts as done.
QCoro::Task<> deleteKey(QString name, QString projectID, AccountPin accountID = std::nullopt);

// Restarts the live version with the keys as they are now, without a new
// build, then follows it with long polls while its status is pending;
// returns the version with the first status that is not. The callback hears
// every status, the first and the last included. Throws CancelledError
// before a long poll once the token is cancelled.
QCoro::Task<PublishVersion> redeployLive(QString projectID, RedeployStatusCallback onStatus,
                                         duzudevi::CancellationToken cancellation = {},
                                         AccountPin accountID = std::nullopt);

// Whether the site shows the badge; none when the answer does not say.
QCoro::Task<std::optional<bool>> fetchSite(QString projectID, AccountPin accountID = std::nullopt);

// Shows or hides the badge; the value the backend confirms, else the one sent.
QCoro::Task<bool> setBadge(bool badge, QString projectID, AccountPin accountID = std::nullopt);

// Takes the site offline; a 404 answer counts as done.
QCoro::Task<> unpublish(QString projectID, AccountPin accountID = std::nullopt);

} // namespace AccountSites

} // namespace vosk
