#pragma once

#include "Account/SipsBalance.h"
#include "Models/ModelLimit.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vosk {

// The person's free allowance. Nothing reads its balance from the backend
// yet: the balance is none until a reading is published, and with no
// balance known no allowance tier blocks a model. Main thread.
class FreeSips : public QObject {
    Q_OBJECT

public:
    static FreeSips& shared();

    // The spent allowance tier that blocks the model; none while no balance is known.
    std::optional<ModelLimit> blockingTier(const QString& modelID) const;
    // The text of a spent free allowance; with no balance known it names
    // neither a tier nor a refill time.
    QString limitMessage(const QString& modelID) const;

    // The last accepted reading; none until one is read and after sign-out.
    const std::optional<SipsBalance>& balance() const { return m_balance; }
    // Takes a reading (or none) and tells observers of every assignment.
    void publish(std::optional<SipsBalance> balance);

signals:
    void balanceChanged();

private:
    FreeSips() = default;

    std::optional<SipsBalance> m_balance;
};

} // namespace vosk
