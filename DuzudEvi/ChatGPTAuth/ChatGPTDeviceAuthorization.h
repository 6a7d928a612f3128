#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <QUrl>

namespace duzudevi::ChatGPTAuth {

// One device-code sign-in attempt: the code to show and how to poll for it.
struct DeviceAuthorization {
    QString userCode;     // what the person enters on the verification page
    QUrl verificationURL; // the issuer's "codex/device" page
    Date expiresAt;       // 900 seconds after the code was received
    QString deviceAuthID;
    double interval = 5;  // seconds before each poll, at least 1

    bool operator==(const DeviceAuthorization&) const = default;
};

} // namespace duzudevi::ChatGPTAuth
