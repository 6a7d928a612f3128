#pragma once

#include "Foundation/UserFacingError.h"

#include <QCoroTask>

#include <memory>

namespace vosk {

// Subscriptions bought in the App Store are managed in the App Store's own
// settings, which only an Apple device can show.
class AppStoreSubscriptions {
public:
    virtual ~AppStoreSubscriptions() = default;

    // This computer's: no App Store; it says so plainly.
    static std::shared_ptr<AppStoreSubscriptions> platform();

    // Whether a window of the application is active in the foreground, to
    // show the settings over.
    virtual bool hasForegroundActiveScene() const;
    // Shows the subscription settings over that window and returns when the
    // person closes them.
    virtual QCoro::Task<> showManageSubscriptions();
};

// Why the App Store's settings cannot open on this computer.
class AppStoreUnavailableError : public duzudevi::UserFacingError {
public:
    AppStoreUnavailableError();
};

} // namespace vosk
