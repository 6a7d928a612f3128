#include "RADurerirEdad/Text/CollectionInformation.h"

namespace radureriredad::CollectionInformation {

QString oneLineDescription(const QStringList& descriptions)
{
    return u'[' + descriptions.join(QStringLiteral(", ")) + u']';
}

QString oneLineDescription(const std::vector<std::pair<QString, QString>>& entries)
{
    QStringList pairs;
    for (const auto& [key, value] : entries)
        pairs.append(key + QStringLiteral(" => ") + value);
    return u'{' + pairs.join(QStringLiteral(", ")) + u'}';
}

} // namespace radureriredad::CollectionInformation
