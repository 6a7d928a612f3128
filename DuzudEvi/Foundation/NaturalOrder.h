#pragma once

#include <QString>
#include <QStringList>

namespace duzudevi {

// Compares names in the order a file browser shows them: case ignored, runs
// of digits compared by value (name2 before name10). Negative, 0 or positive.
int compareNaturally(const QString& left, const QString& right);

// Sorts names by compareNaturally. Ties keep their order.
void sortNaturally(QStringList& names);

} // namespace duzudevi
