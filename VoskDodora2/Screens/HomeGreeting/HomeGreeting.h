#pragma once

#include "Foundation/Date.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// The words that greet the person on the home screen.
enum class HomeGreeting { welcome, hello, welcomeBack, goodMorning, goodAfternoon, goodEvening, midnightNolt };

namespace HomeGreetings {

// Set by the home screen when the person signs in; removed at every choice.
inline const QString signedInKey = QStringLiteral("home.greeting.signedIn");
// When the app last went to the background; removed at every choice.
inline const QString leftAtKey = QStringLiteral("home.greeting.leftAt");
// Away at least this long, a return may be greeted with "Welcome back".
inline constexpr double awaySeconds = 1800;

// The greeting's text, followed by ", " and the name when one is given;
// the midnight question never takes a name.
QString text(HomeGreeting greeting, const std::optional<QString>& name);
// The first whitespace-separated piece of a full name that has a letter in it.
std::optional<QString> firstName(const std::optional<QString>& fullName);

// The greetings to choose from: "Welcome" alone right after a sign-in, the
// midnight question alone from 0 to 4 o'clock, otherwise "Hello" and the
// time of day, with "Welcome back" after time away.
std::vector<HomeGreeting> candidates(bool signedInSinceLastChoice, int hour, bool wasAway);
// Whether the app went to the background at least half an hour before now.
bool wasAwayLongEnough(std::optional<duzudevi::Date> leftAt, duzudevi::Date now);

// The greeting chosen last in this process; a new home screen starts with it.
std::optional<HomeGreeting>& last();

// Chooses a greeting from the user defaults, the local hour of now and the
// random pick (given the number of candidates, an index below it); stores
// it as last() and removes both user-defaults keys.
HomeGreeting choose(const QDateTime& now, const std::function<int(int)>& randomIndex);
// The date stored under leftAtKey; none when missing or not a date.
std::optional<duzudevi::Date> storedLeftAt();

} // namespace HomeGreetings

} // namespace vosk
