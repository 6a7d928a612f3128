#pragma once

#include "Core/Accounts/Subscription.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The words of the plan sheet, worked out from the plan record alone so the
// sheet only lays them out.
namespace vosk::ManagePremiumTexts {

struct Bullet {
    // A system symbol's name.
    QString symbol;
    QString text;

    bool operator==(const Bullet&) const = default;
};

struct Section {
    QString title;
    std::vector<Bullet> bullets;

    bool operator==(const Section&) const = default;
};

// The management action of a plan bought through the App Store.
inline const QString appStoreAction = QStringLiteral("app_store_manage");

// "1 sip", else the count with the locale's grouping and " sips".
QString sipsText(qint64 count);
// When the plan's period ends, or "the end of your billing period" when the
// record has no readable end.
QString endText(const Subscription& plan);
// The balance card's second line; none without a plan or a readable end.
std::optional<QString> balanceSubline(const std::optional<Subscription>& plan);

bool isAppStorePlan(const Subscription& plan);
bool isCancelled(const Subscription& plan);

// The sections under the intro: what cancelling did, or what staying and
// leaving mean. The premium models are named in catalogue order.
std::vector<Section> sections(const Subscription& plan, const QStringList& premiumModelNames);

QString confirmationMessage(const Subscription& plan);
QString confirmButtonTitle(const Subscription& plan);
QString unsubscribeFailure(const Subscription& plan);

} // namespace vosk::ManagePremiumTexts
