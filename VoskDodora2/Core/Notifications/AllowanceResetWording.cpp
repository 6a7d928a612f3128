/*
 * Picks the title and body for a refill from fixed tables, the stored flavour choosing the row of
 * titles and the day number the entry in both, so the same refill and flavour give the same words
 * each time.
 */
#include "Core/Notifications/AllowanceResetWording.h"

#include "Core/Notifications/AllowanceResetTiming.h"

#include <array>

namespace vosk::AllowanceResetWording {

namespace {

struct FlavorTitles {
    // Matched against the stored flavour and also returned by themeName for analytics, so changing
    // a text here affects both.
    const char* theme;
    // A row with fewer than five texts would still compile; the missing ones would be null
    // pointers and give an empty title on their days.
    std::array<const char*, 5> titles;
};

// In the order of the flavour picker; the theme is the stored text.
const std::array<FlavorTitles, 8> flavorTitles{{
    {"classic",
     {"Fresh nolt, just poured 🫗", "Your bottle is full again", "The nolt has been delivered 🫗",
      "Topped up to the brim", "Psst, your nolt is back 🫗"}},
    {"strawberry",
     {"Strawberry nolt, freshly swirled 🍓", "Pink to the brim again", "Berry good news 🍓",
      "Your strawberry nolt is back", "Sweet, pink and full again 🍓"}},
    {"chocolate",
     {"Chocolate nolt, freshly poured 🍫", "Refilled, and extra chocolatey", "Your chocolate nolt is back 🍫",
      "A full bottle of the good stuff", "Sweet news, chocolate lover 🍫"}},
    {"banana",
     {"Banana nolt, freshly poured 🍌", "This refill is bananas", "Your banana nolt is back 🍌",
      "Yellow, mellow and full again", "A fresh bunch of good news 🍌"}},
    {"boba",
     {"Fresh boba, pearls and all 🧋", "Your boba is ready", "Pearls dropped, bottle full 🧋",
      "Shaken, poured and refilled", "It's boba o'clock 🧋"}},
    {"matcha",
     {"Your matcha latte is ready 🍵", "Freshly whisked, still steaming", "A warm cup of good news 🍵",
      "Matcha made, foam on top", "Whisked and waiting for you 🍵"}},
    {"icedMatcha",
     {"Iced matcha, freshly poured 🍵", "Ice in, matcha on top", "Your iced matcha is back 🧊",
      "Cold, green and full again", "Chilled and refilled 🧊"}},
    {"thaiTea",
     {"Thai iced tea, freshly poured 🧡", "Orange to the brim again", "Your Thai tea is back 🧡",
      "Tea poured, cream on top", "Iced, sweet and full again 🧡"}},
}};

// Seven bodies against five titles: the two counts share no factor, so a pair of title and body
// comes back only after 35 days.
const std::array<const char*, 7> bodies{
    "Your daily allowance is back to 100%. What are we building today?",
    "Today's allowance just landed. Come take a sip.",
    "A full bottle of allowance is waiting. Pick up where you left off?",
    "Your daily allowance has reset. That idea from earlier is still waiting for you.",
    "Your allowance is at 100% again. Let's make something.",
    "Today's allowance has been refilled. Your threads missed you.",
    "A fresh day of allowance is in your bottle. What's next on your list?",
};

const FlavorTitles& rowOf(const QString& storedFlavor)
{
    for (const FlavorTitles& row : flavorTitles) {
        // The comparison is exact and case-sensitive.
        if (storedFlavor == QLatin1String(row.theme))
            return row;
    }
    // The fallback is whichever row stands first, so "classic" has to stay at the front.
    return flavorTitles.front();
}

// The remainder taken non-negative, for days before 1970 too.
qsizetype indexOf(qint64 day, qsizetype count)
{
    // The remainder takes the sign of the day in C++: day -3 with 7 bodies gives -3, which becomes
    // index 4.
    const qint64 remainder = day % count;
    return remainder < 0 ? remainder + count : remainder;
}

} // namespace

QString themeName(const QString& storedFlavor)
{
    return QString::fromLatin1(rowOf(storedFlavor).theme);
}

Wording of(const QDateTime& refill, const QString& storedFlavor)
{
    // Day 20000, for example, leaves 0 when divided by 5 and 1 when divided by 7, giving the row's
    // first title and the second body.
    const qint64 day = AllowanceResetTiming::dayNumber(refill);
    const auto& titles = rowOf(storedFlavor).titles;
    return {QString::fromUtf8(titles[indexOf(day, qsizetype(titles.size()))]),
            QString::fromUtf8(bodies[indexOf(day, qsizetype(bodies.size()))])};
}

} // namespace vosk::AllowanceResetWording
