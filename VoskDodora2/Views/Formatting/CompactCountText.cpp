/*
 * Shortens a count by taking the first unit it reaches, so the units must stay sorted from largest
 * to smallest.
 */
#include "Views/Formatting/CompactCountText.h"

namespace vosk::CompactCountText {

namespace {

struct Unit {
    qint64 size;
    char letter;
};

constexpr Unit units[] = {{1'000'000'000, 'B'}, {1'000'000, 'M'}, {1'000, 'K'}};

QString inUnit(qint64 count, const Unit& unit)
{
    // Dividing the unit, not multiplying the count, cannot overflow: 1,290 / 100 gives 12 tenths,
    // hence "1.2K".
    const qint64 tenths = count / (unit.size / 10);
    const qint64 whole = tenths / 10;
    const qint64 decimal = tenths % 10;
    QString text = QString::number(whole);
    if (whole < 10 && decimal != 0)
        text += u'.' + QString::number(decimal);
    return text + QLatin1Char(unit.letter);
}

} // namespace

QString of(qint64 count)
{
    for (const Unit& unit : units) {
        if (count >= unit.size)
            return inUnit(count, unit);
    }
    return QString::number(count);
}

} // namespace vosk::CompactCountText
