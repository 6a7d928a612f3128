#pragma once

#include <QString>

#include <functional>

namespace vosk {

// What a screen offers for the person's plan: opens the plan sheet. Two
// actions are the same when their ids are; the callback plays no part.
struct ManagePremiumAction {
    QString id;
    std::function<void()> open;

    bool operator==(const ManagePremiumAction& other) const { return id == other.id; }
};

} // namespace vosk
