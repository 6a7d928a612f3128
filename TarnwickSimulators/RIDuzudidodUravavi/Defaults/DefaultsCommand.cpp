#include "RIDuzudidodUravavi/Defaults/DefaultsCommand.h"

namespace riduzudidoduravavi {

DefaultsCommand DefaultsCommand::read(const QString& domain, const QString& key)
{
    return {{QStringLiteral("read"), domain, key}, std::nullopt};
}

DefaultsCommand DefaultsCommand::write(const QString& domain, const QString& key, const QString& type, const QString& value)
{
    return {{QStringLiteral("write"), domain, key, u'-' + type, value}, std::set<qint32>{0}};
}

DefaultsCommand DefaultsCommand::import(const std::optional<QString>& domain, const QString& file)
{
    QStringList arguments{QStringLiteral("import")};
    if (domain)
        arguments.append(*domain);
    arguments.append(file);
    return {arguments, std::set<qint32>{0}};
}

DefaultsCommand DefaultsCommand::remove(const QString& domain, const QString& key)
{
    return {{QStringLiteral("delete"), domain, key}, std::nullopt};
}

} // namespace riduzudidoduravavi
