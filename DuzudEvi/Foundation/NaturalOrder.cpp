#include "Foundation/NaturalOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace duzudevi {

void sortNaturally(QStringList& names)
{
    // The locale is pinned because the C locale, usual on build machines,
    // ignores numeric mode.
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& left, const QString& right) { return collator.compare(left, right) < 0; });
}

} // namespace duzudevi
