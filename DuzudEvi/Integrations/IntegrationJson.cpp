#include "Integrations/IntegrationJson.h"

#include "Foundation/InternetDateTime.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace duzudevi::IntegrationJson {

QByteArray encode(const Json& value)
{
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::strict);
    return QByteArray(text.data(), qsizetype(text.size()));
}

Json dateToJson(Date date)
{
    // Whole seconds, as the date-time form without a fraction has them.
    const qint64 seconds = qint64(std::floor(date.unixSeconds()));
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

Date decodeDate(const JsonValueReader& value)
{
    const std::optional<QDateTime> moment = parseInternetDateTime(value.asString());
    if (!moment)
        value.fail(QStringLiteral("expected an ISO 8601 date-time"));
    return Date::fromDateTime(*moment);
}

std::pair<std::string_view, JsonValueReader> singleCase(const JsonValueReader& value,
                                                        const std::vector<std::string_view>& caseNames)
{
    const JsonObjectReader object = value.asObject();
    // A member that is null still names its case (and then fails to read).
    const auto named = [&](std::string_view name) { return value.json().contains(name); };
    const auto count = std::count_if(caseNames.begin(), caseNames.end(), named);
    if (count != 1)
        object.fail(QStringLiteral("Invalid number of keys found, expected one."));
    const std::string_view found = *std::find_if(caseNames.begin(), caseNames.end(), named);
    return {found, object.required(found)};
}

} // namespace duzudevi::IntegrationJson
