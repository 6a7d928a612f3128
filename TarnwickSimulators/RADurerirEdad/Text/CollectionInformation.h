#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace radureriredad::CollectionInformation {

// "[a, b, c]" from the elements' descriptions, in order; "[]" when empty.
QString oneLineDescription(const QStringList& descriptions);

// "{key => value, ...}" in the given order; "{}" when empty.
QString oneLineDescription(const std::vector<std::pair<QString, QString>>& entries);

} // namespace radureriredad::CollectionInformation
