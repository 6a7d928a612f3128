#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vosk::ModelTools {

// What following one model job gave.
struct DeliveredModel {
    QByteArray bytes;
    // An animated character's walking clip.
    std::optional<QByteArray> walking;
    QStringList notes;
};
struct DeliveryTimedOut {
    QString stage;
};
struct DeliveryFailed {
    QString reason;
};

using ModelDelivery = std::variant<DeliveredModel, DeliveryTimedOut, DeliveryFailed>;

} // namespace vosk::ModelTools
