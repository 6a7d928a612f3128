#pragma once

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

namespace duzudevi {

// Header fields in the order they were set or arrived. Names compare
// without regard to case.
using HttpHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

namespace HttpHeaderList {

// Replaces a field of the same name in its place, else appends it.
void set(HttpHeaders& headers, const QByteArray& name, const QByteArray& value);

// The first field of that name in any list of name and value pairs.
template<class Fields>
std::optional<QByteArray> value(const Fields& fields, const QByteArray& name)
{
    for (const auto& [fieldName, fieldValue] : fields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return fieldValue;
    }
    return std::nullopt;
}

} // namespace HttpHeaderList

} // namespace duzudevi
