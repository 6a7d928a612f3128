/*
 * Reads versions as lists of whole numbers and compares those lists, so validity and order rest on
 * the same parser, numbers.
 */
#include "Feed/VersionOrder.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tarnwick::updater::VersionOrder {
namespace {

// One bad part makes the whole version invalid. Empty parts, as in "1..2" or "2.", fail, and so
// does a number too large for 64 bits.
std::optional<QList<quint64>> numbers(const QString& version)
{
    if (version.isEmpty())
        return std::nullopt;
    QList<quint64> parts;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        bool isNumber = false;
        const quint64 number = part.toULongLong(&isNumber);
        // toULongLong takes "+1" and " 1"; only digits are a version's part.
        if (!isNumber || part.isEmpty() || !part.front().isDigit() || !part.back().isDigit())
            return std::nullopt;
        parts.append(number);
    }
    return parts;
}

} // namespace

bool isValid(const QString& version)
{
    return numbers(version).has_value();
}

bool isNewer(const QString& candidate, const QString& current)
{
    auto newer = numbers(candidate);
    auto older = numbers(current);
    if (!newer || !older)
        return false;
    const qsizetype length = std::max(newer->size(), older->size());
    // Lists compare from the left, and a longer one wins when the rest is equal. Filling up with
    // zeros makes 2.1 into {2, 1, 0}, so 2.1.0 isn't newer than it; {2, 10} still comes after {2,
    // 9}.
    newer->resize(length, 0);
    older->resize(length, 0);
    return *newer > *older;
}

} // namespace tarnwick::updater::VersionOrder
