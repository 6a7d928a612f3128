/*
 * Picks the greeting and builds its words. choose() reads the sign-in flag and the leaving time
 * from the user defaults, lets candidates() narrow the greetings by them and the local hour, and
 * picks one. The pick is kept in last() for the life of the process, while both stored keys are
 * removed, so each sign-in or absence counts for one choice.
 */
#include "Screens/HomeGreeting/HomeGreeting.h"

#include "Settings/UserDefaults.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace vosk::HomeGreetings {
namespace {

QString baseText(HomeGreeting greeting)
{
    switch (greeting) {
    case HomeGreeting::welcome:
        return QStringLiteral("Welcome");
    case HomeGreeting::hello:
        return QStringLiteral("Hello");
    case HomeGreeting::welcomeBack:
        return QStringLiteral("Welcome back");
    case HomeGreeting::goodMorning:
        return QStringLiteral("Good morning");
    case HomeGreeting::goodAfternoon:
        return QStringLiteral("Good afternoon");
    case HomeGreeting::goodEvening:
        return QStringLiteral("Good evening");
    case HomeGreeting::midnightNolt:
        return QStringLiteral("Midnight nolt craving?");
    }
    // Reached only by a value outside the enum; without a default case the compiler can still warn
    // about an unhandled greeting.
    return {};
}

// Expects hours from 5 on, as candidates() takes the earlier ones first: 11 is morning, 12 to 16
// afternoon, 17 and later evening.
HomeGreeting timeOfDay(int hour)
{
    if (hour < 12)
        return HomeGreeting::goodMorning;
    if (hour < 17)
        return HomeGreeting::goodAfternoon;
    return HomeGreeting::goodEvening;
}

bool hasLetter(const QString& piece)
{
    return std::any_of(piece.begin(), piece.end(), [](QChar character) { return character.isLetter(); });
}

} // namespace

QString text(HomeGreeting greeting, const std::optional<QString>& name)
{
    if (!name || greeting == HomeGreeting::midnightNolt)
        return baseText(greeting);
    return baseText(greeting) + QStringLiteral(", ") + *name;
}

// Skips pieces without a letter, so "42 Ana Lee" gives "Ana"; a name of only digits, signs or
// spaces gives none, and the greeting then stands without a comma.
std::optional<QString> firstName(const std::optional<QString>& fullName)
{
    if (!fullName)
        return std::nullopt;
    const QStringList pieces = fullName->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        if (hasLetter(piece))
            return piece;
    }
    return std::nullopt;
}

std::vector<HomeGreeting> candidates(bool signedInSinceLastChoice, int hour, bool wasAway)
{
    // A sign-in outranks the hour, so signing in at 2 o'clock still gives "Welcome".
    if (signedInSinceLastChoice)
        return {HomeGreeting::welcome};
    if (hour < 5)
        return {HomeGreeting::midnightNolt};
    std::vector<HomeGreeting> choices{HomeGreeting::hello, timeOfDay(hour)};
    if (wasAway)
        choices.push_back(HomeGreeting::welcomeBack);
    return choices;
}

bool wasAwayLongEnough(std::optional<duzudevi::Date> leftAt, duzudevi::Date now)
{
    // Exactly 1800 seconds counts as away; a leaving time later than now, as after the clock is
    // set back, gives a negative span and does not.
    return leftAt && now.secondsSince(*leftAt) >= awaySeconds;
}

std::optional<HomeGreeting>& last()
{
    static std::optional<HomeGreeting> greeting;
    return greeting;
}

std::optional<duzudevi::Date> storedLeftAt()
{
    const std::optional<double> seconds = duzudevi::UserDefaults::shared()->number(leftAtKey);
    if (!seconds)
        return std::nullopt;
    return duzudevi::Date::fromSecondsSinceReference(*seconds);
}

HomeGreeting choose(const QDateTime& now, const std::function<int(int)>& randomIndex)
{
    const auto defaults = duzudevi::UserDefaults::shared();
    const bool signedIn = defaults->boolean(signedInKey).value_or(false);
    // Both keys must be read before they are removed below.
    const bool away = wasAwayLongEnough(storedLeftAt(), duzudevi::Date::fromDateTime(now));
    const std::vector<HomeGreeting> choices = candidates(signedIn, now.toLocalTime().time().hour(), away);
    // A single candidate skips the random pick. The clamp keeps the index inside the list whatever
    // randomIndex returns: of three candidates, 7 becomes 2.
    const int index = choices.size() == 1 ? 0 : std::clamp(randomIndex(int(choices.size())), 0, int(choices.size()) - 1);
    last() = choices[std::size_t(index)];
    defaults->remove(leftAtKey);
    defaults->remove(signedInKey);
    return *last();
}

} // namespace vosk::HomeGreetings
