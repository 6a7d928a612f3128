#pragma once

#include "Keychain/KeychainStatus.h"

#include <QByteArray>
#include <optional>

namespace duzudevi {

// The answer to reading one item: the status, and the item's bytes when the
// store handed any back.
struct KeychainReadResult {
    KeychainStatus status;
    std::optional<QByteArray> data;
};

} // namespace duzudevi
