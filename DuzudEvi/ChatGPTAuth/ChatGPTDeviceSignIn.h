#pragma once

#include "ChatGPTAuth/ChatGPTAccount.h"
#include "ChatGPTAuth/ChatGPTDeviceAuthorization.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>

// Sign-in with a device code: the person enters a code on the verification
// page in any browser while this side polls until it is approved.
namespace duzudevi::ChatGPTAuth {

// Asks the service for a code. Throws AuthError or HttpError.
QCoro::Task<DeviceAuthorization> startDeviceAuthorization(CancellationToken cancellation = {});

// Reads the service's answer to the code request, received at that instant.
DeviceAuthorization parseDeviceAuthorization(const QByteArray& body, Date receivedAt);

// Polls until the code is approved, then exchanges it, replaces any stored
// tokens, announces the change and returns the new account. Never waits
// past the code's expiry. Throws AuthError (expired among others), or
// CancelledError when the token is cancelled.
QCoro::Task<ChatGPTAccount> completeDeviceAuthorization(DeviceAuthorization authorization,
                                                        CancellationToken cancellation = {});

} // namespace duzudevi::ChatGPTAuth
