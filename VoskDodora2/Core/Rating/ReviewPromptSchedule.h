#pragma once

#include "Foundation/Date.h"

#include <QString>

#include <optional>

namespace vosk {

// When the rating prompt may ask next, kept whole in the user defaults and
// moved by each answer.
struct ReviewPromptSchedule {
    static constexpr qint64 firstAskAtPrompt = 10;

    qint64 dueAtPrompt = firstAskAtPrompt;
    std::optional<duzudevi::Date> notBefore;
    qint64 notNowCount = 0;
    bool isRated = false;

    bool operator==(const ReviewPromptSchedule&) const = default;

    static ReviewPromptSchedule load();
    // The rating date is written only by the first save that finds it missing.
    void save(duzudevi::Date now) const;

    bool isDue(qint64 ordinal, duzudevi::Date now) const;
    // Why an ask that is not due waits.
    QString notDueReason(qint64 ordinal) const;

    // An ask was decided for the prompt with this ordinal.
    void askDecided(qint64 ordinal);
    // Send Feedback: 50 prompts and 14 days.
    void feedbackSent(qint64 ordinal, duzudevi::Date now);
    // Closed without Rate and without Send Feedback: 10 prompts, and from the
    // second time on 7 days as well.
    void notNow(qint64 ordinal, duzudevi::Date now);
};

} // namespace vosk
