#pragma once

#include <QString>

namespace duzudevi {

// Names one generic-password item: service and account together, nothing else.
struct KeychainItemQuery {
    QString service;
    QString account;

    bool operator==(const KeychainItemQuery&) const = default;
};

} // namespace duzudevi
