#include "Foundation/NaturalOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace duzudevi {

namespace {

QCollator makeCollator()
{
    // The locale is pinned because the C locale, usual on build machines,
    // ignores numeric mode.
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

int compareNaturally(const QString& left, const QString& right)
{
    thread_local const QCollator collator = makeCollator();
    return collator.compare(left, right);
}

void sortNaturally(QStringList& names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& left, const QString& right) { return compareNaturally(left, right) < 0; });
}

} // namespace duzudevi
