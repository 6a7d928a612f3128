#pragma once

#include <QString>
#include <QUuid>

namespace vosk {

// One header row of the add forms, as typed.
struct MCPHeaderField {
    // The row's identity in the form.
    QUuid id;
    QString name;
    QString value;

    bool operator==(const MCPHeaderField&) const = default;
};

} // namespace vosk
