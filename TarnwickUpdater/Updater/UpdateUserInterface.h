#pragma once

#include "Feed/FeedItem.h"

#include <QString>

#include <functional>

namespace tarnwick::updater {

enum class OfferChoice { skip, later, install };

struct UpdateOffer {
    FeedItem item;
    QString currentVersion;
    // The release notes as plain text; empty when there are none.
    QString notes;
    // False: this install is not the user's to replace; the update is only announced.
    bool canInstall = false;
};

// What the updater shows the person; the plug-in's dialogs, or a script in tests.
class UpdateUserInterface {
public:
    virtual ~UpdateUserInterface() = default;

    // An update was found; choose is called once with the person's answer.
    virtual void offer(const UpdateOffer& offer, std::function<void(OfferChoice)> choose) = 0;
    virtual void showProgress(qint64 received, qint64 total) = 0;
    // The update is downloaded and verified; install is called once, true for "Install and Relaunch".
    virtual void offerRelaunch(const FeedItem& item, std::function<void(bool install)> install) = 0;
    // A plain sentence: a failure, or that there is nothing new.
    virtual void tell(const QString& sentence) = 0;
};

} // namespace tarnwick::updater
