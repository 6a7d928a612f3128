#pragma once

#include "Core/Accounts/AppStoreSubscriptions.h"
#include "Core/Accounts/Subscription.h"
#include "Core/Accounts/AccountReads.h"
#include "Foundation/BootClock.h"
#include "Foundation/UserFacingError.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vosk {

// The signed-in account's subscription plan as the backend reports it, for
// the account sheets: follows the account, is read again when the
// application comes back to the foreground, and cancels, manages and reads
// the balance through the backend. Main thread.
//
// Reads may overlap; each carries a number, and only the latest read for
// the still-signed-in account is applied. A local cancellation moves the
// number on too, so an older read cannot bring the uncancelled plan back.
class PremiumSubscription : public QObject {
    Q_OBJECT

public:
    class ManageError : public duzudevi::UserFacingError {
    public:
        static ManageError noScene();

    private:
        using UserFacingError::UserFacingError;
    };

    static inline constexpr std::chrono::seconds staleAfter{60};

    static PremiumSubscription& shared();
    // The application uses shared(); tests make their own.
    explicit PremiumSubscription(duzudevi::BootClock::Source clock = duzudevi::BootClock::now,
                                 std::shared_ptr<AppStoreSubscriptions> appStore = AppStoreSubscriptions::platform());

    // Once at launch: follows every account change from now on, and the
    // current account at once.
    void start();
    // When a window becomes active: reads the plan unless a read started
    // less than 60 seconds ago.
    void refreshIfStale();
    // Reads the plan and logs a failure; never throws.
    QCoro::Task<> refresh();
    // Reads and applies the plan; returns it (none for no current plan).
    QCoro::Task<std::optional<Subscription>> fetchSubscription();
    // Asks the backend to cancel the plan; a cancellation at the period's end
    // marks the shown plan cancelled now.
    QCoro::Task<> cancel();
    // Shows the App Store's subscription settings, then has the backend read
    // the App Store's state again and reads the plan.
    QCoro::Task<> manageInAppStore();
    // The account's whole balance in sips.
    QCoro::Task<qint64> readBalance();

    // What a chat says when the allowance is spent.
    QString outOfCreditsMessage() const;

    const std::optional<Subscription>& subscription() const { return m_subscription; }
    const std::optional<QString>& accountID() const { return m_reads.accountID(); }

signals:
    void subscriptionChanged();

private:
    void accountDidChange();
    void startRefresh();
    void publish(std::optional<Subscription> subscription);

    AccountReads m_reads;
    std::shared_ptr<AppStoreSubscriptions> m_appStore;
    std::optional<Subscription> m_subscription;
    qint64 m_readCount = 0;
};

} // namespace vosk
