#pragma once

#include <QStringList>

namespace duzudevi {

// Sorts names in the order a file browser shows them: case ignored, runs of
// digits compared by value (name2 before name10). Ties keep their order.
void sortNaturally(QStringList& names);

} // namespace duzudevi
