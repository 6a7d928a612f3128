/*
 * Decides from a prompt's ordinal and the date whether the rating prompt may ask, and moves both
 * limits after each answer. A caller loads the schedule, tests it with isDue(), applies
 * askDecided(), feedbackSent() or notNow(), and must then call save(), because those three change
 * only the object in memory.
 */
#include "Core/Rating/ReviewPromptSchedule.h"

#include "Settings/UserDefaults.h"

namespace vosk {
namespace {

const QString dueAtPromptKey = QStringLiteral("tarnwick.reviewPrompt.dueAtPrompt");
const QString notBeforeKey = QStringLiteral("tarnwick.reviewPrompt.notBefore");
const QString notNowCountKey = QStringLiteral("tarnwick.reviewPrompt.notNowCount");
const QString ratedAtKey = QStringLiteral("tarnwick.reviewPrompt.ratedAt");

constexpr double secondsPerDay = 86400;
constexpr qint64 promptsAfterAsk = 10;
constexpr qint64 promptsAfterFeedback = 50;
constexpr double daysAfterFeedback = 14;
constexpr double daysAfterRepeatedNotNow = 7;

} // namespace

ReviewPromptSchedule ReviewPromptSchedule::load()
{
    const auto defaults = duzudevi::UserDefaults::shared();
    ReviewPromptSchedule schedule;
    // With nothing stored, the schedule equals a default one: first ask at prompt 10, no date, no
    // refusals.
    schedule.dueAtPrompt = defaults->integer(dueAtPromptKey).value_or(firstAskAtPrompt);
    if (const auto notBefore = defaults->number(notBeforeKey))
        schedule.notBefore = duzudevi::Date::fromSecondsSinceReference(*notBefore);
    schedule.notNowCount = defaults->integer(notNowCountKey).value_or(0);
    // Only the key's presence counts; the stored date is not read back.
    schedule.isRated = defaults->contains(ratedAtKey);
    return schedule;
}

void ReviewPromptSchedule::save(duzudevi::Date now) const
{
    const auto defaults = duzudevi::UserDefaults::shared();
    defaults->setValue(dueAtPromptKey, dueAtPrompt);
    // Without the removal, load() would bring back a date that notNow() had cleared.
    if (notBefore)
        defaults->setValue(notBeforeKey, notBefore->secondsSinceReference());
    else
        defaults->remove(notBeforeKey);
    defaults->setValue(notNowCountKey, notNowCount);
    if (isRated && !defaults->contains(ratedAtKey))
        defaults->setValue(ratedAtKey, now.secondsSinceReference());
}

bool ReviewPromptSchedule::isDue(qint64 ordinal, duzudevi::Date now) const
{
    // The ordinal and the date must both be reached, and a rating ends asking whatever they say.
    if (isRated || ordinal < dueAtPrompt)
        return false;
    return !notBefore || now >= *notBefore;
}

QString ReviewPromptSchedule::notDueReason(qint64 ordinal) const
{
    if (isRated)
        return QStringLiteral("already_rated");
    // The caller has already found the ask not due, so once the ordinal is reached only the date
    // can hold it back.
    if (ordinal >= dueAtPrompt)
        return QStringLiteral("waiting_for_date");
    // These three values together mean no answer has moved the schedule yet; after an ask at
    // prompt 10 the limit is 20 and the reason becomes waiting_for_prompts.
    if (notNowCount == 0 && !notBefore && dueAtPrompt == firstAskAtPrompt)
        return QStringLiteral("prompt_ordinal_below_minimum");
    return QStringLiteral("waiting_for_prompts");
}

void ReviewPromptSchedule::askDecided(qint64 ordinal)
{
    // Counts from the prompt that asked, not from the old limit: an ask at 13 allows the next at
    // 23. The date and the refusal count stay as they are.
    dueAtPrompt = ordinal + promptsAfterAsk;
}

void ReviewPromptSchedule::feedbackSent(qint64 ordinal, duzudevi::Date now)
{
    dueAtPrompt = ordinal + promptsAfterFeedback;
    notBefore = now.addingSeconds(daysAfterFeedback * secondsPerDay);
}

void ReviewPromptSchedule::notNow(qint64 ordinal, duzudevi::Date now)
{
    dueAtPrompt = ordinal + promptsAfterAsk;
    notNowCount += 1;
    // The first refusal also drops a date left by earlier feedback; from the second on, a new date
    // seven days ahead replaces it.
    notBefore = std::nullopt;
    if (notNowCount >= 2)
        notBefore = now.addingSeconds(daysAfterRepeatedNotNow * secondsPerDay);
}

} // namespace vosk
