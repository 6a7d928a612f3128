#pragma once

#include "Core/Accounts/BalanceResponse.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>

#include <optional>

namespace vosk {

// The account's allowance as last read: sips left now, the daily allowance,
// when it refills next and the daily limits of the allowance tiers.
struct SipsBalance {
    // One allowance tier's share of the day.
    struct LimitBalance {
        qint64 dailySips = 0;
        qint64 leftSips = 0;

        bool operator==(const LimitBalance&) const = default;
    };

    qint64 sips = 0;
    std::optional<qint64> dailySips;
    std::optional<QDateTime> nextRefill;
    // By tier key. Given a default, so that a reading without tiers can leave it out.
    QHash<QString, LimitBalance> limits = {};

    bool operator==(const SipsBalance&) const = default;

    // The backend's reading in sips. A refill time that does not read as an
    // internet date and time is none; of two limits under one key the first counts.
    static SipsBalance fromResponse(const BalanceResponse& response);

    // The share of the daily allowance left, 0 to 100: never 0 while a sip
    // is left, never 100 short of the whole allowance. None without a
    // daily allowance of at least one sip.
    std::optional<int> percentLeft() const;
    // Whether the tier's allowance is spent for today: its own share is 0,
    // or (with a daily allowance) nothing at all is left. False for a tier
    // the reading does not list.
    bool isLimitUsedUp(const QString& tierKey) const;
    // The share of the tier's daily limit left, 0 to 1, counting no more than
    // the sips left in all; none for a tier the reading does not list.
    std::optional<double> fraction(const QString& tierKey) const;
    // The same as a whole percentage with percentLeft's rules: never 0
    // unless the tier is spent, never 100 short of its whole limit.
    std::optional<int> percentLeftForLimit(const QString& tierKey) const;

    // "Resets to 100% [tomorrow ]at <time>", the time in the locale's short
    // style; none without a daily allowance or a refill time.
    std::optional<QString> resetText(const QDateTime& now = QDateTime::currentDateTime(),
                                      const QLocale& locale = QLocale()) const;
    // The same followed by " (in <countdown>)".
    std::optional<QString> resetTextWithCountdown(const QDateTime& now, const QLocale& locale = QLocale()) const;

    // The refill's time of day in the locale's style, the hour alone on the
    // full hour ("5 PM", "5:30 PM"); none without a daily allowance or a
    // refill time.
    std::optional<QString> refillTimeText(const QLocale& locale = QLocale()) const;
    // A time of day in the locale's short style without seconds, which some
    // locales' short style (the C locale's "HH:mm:ss") carries.
    static QString shortTimeText(const QTime& time, const QLocale& locale = QLocale());

    // The whole time from now to the target, compact: "<1m" under a minute
    // (also when past), "45m" under an hour, "2h 5m" otherwise.
    static QString countdownText(const QDateTime& now, const QDateTime& target);
};

} // namespace vosk
