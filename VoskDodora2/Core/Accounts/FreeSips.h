#pragma once

#include "Core/Accounts/AccountReads.h"
#include "Core/Accounts/SipsBalance.h"
#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"
#include "Core/Models/ModelLimit.h"
#include "Core/Notifications/AllowanceResetPlan.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vosk {

// The person's free allowance as the backend reports it ("auth/me/balance").
// With no balance read yet no tier blocks a model and the texts name neither
// a tier nor a refill time. Main thread.
class FreeSips : public QObject {
    Q_OBJECT

public:
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;
    // Where the readings' plans for the allowance-reset notification go.
    using PlanReceiver = std::function<void(const AllowanceResetPlan&)>;

    static inline const QString balancePath = QStringLiteral("auth/me/balance");

    static FreeSips& shared();
    // The application uses shared(); tests make their own with a sleep and a clock they control.
    explicit FreeSips(Sleep sleep = defaultSleep(), duzudevi::BootClock::Source clock = duzudevi::BootClock::now,
                      PlanReceiver plans = sharedNotificationPlans(), QObject* parent = nullptr);

    // Follows the signed-in account from now on and reads its balance.
    void start();
    // Brings the store in line with the signed-in account: another account
    // starts from no balance, signing out forgets it; either way a signed-in
    // account's balance is read again.
    void accountChanged();
    // Reads again when someone is signed in and the latest read started 30
    // seconds ago or more.
    void refreshIfStale();
    const std::optional<QString>& accountID() const { return m_reads.accountID(); }

    // The last accepted reading; none until one is read and after sign-out.
    const std::optional<SipsBalance>& balance() const { return m_balance; }
    // Takes a reading (or none) and tells observers of every assignment.
    void publish(std::optional<SipsBalance> balance);

    // Reads the balance for the signed-in account and publishes it; signed
    // out, the balance is cleared. Of overlapping reads only the newest
    // counts, and only while the same account is signed in. A failed read is
    // logged and changes nothing.
    QCoro::Task<> refresh();
    // After a turn on the free models: the balance is read again two seconds
    // later. planNow says the turn ended in a way that spends allowance
    // (finished, paused, or refused for it): the allowance-reset
    // notification is planned from the balance held at once. Signed out,
    // nothing.
    void afterTurn(bool planNow);

    // The whole allowance is spent.
    bool isAllUsedUp() const;
    // The model's tier when its own daily limit binds before the allowance does.
    std::optional<ModelLimit> usedUpTier(const std::optional<QString>& modelID) const;
    // The spent allowance tier that blocks the model.
    std::optional<ModelLimit> blockingTier(const QString& modelID) const;
    // " It refills at <time>." when the refill time of a daily allowance is known, else "".
    QString refillSentence() const;
    // The text of a spent free allowance or tier.
    QString limitMessage(const std::optional<QString>& modelID) const;

signals:
    void balanceChanged();

private:
    static Sleep defaultSleep();
    static PlanReceiver sharedNotificationPlans();
    static QCoro::Task<> read(QPointer<FreeSips> self);
    static QCoro::Task<> readAfterPause(QPointer<FreeSips> self);
    void startRead();

    const Sleep m_sleep;
    const PlanReceiver m_plans;
    AccountReads m_reads;
    std::optional<SipsBalance> m_balance;
    // The ticket of the newest read.
    qint64 m_readCount = 0;
};

} // namespace vosk
