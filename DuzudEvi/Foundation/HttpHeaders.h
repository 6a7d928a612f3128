#pragma once

#include <QByteArray>
#include <QString>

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

// Whether the text is a field name: one or more of RFC 9110's token
// characters (letters, digits and !#$%&'*+-.^_`|~).
bool isFieldName(const QString& name);
// Whether the text can be sent as a field value: it holds no CR, LF or NUL,
// which would end the field or start another.
bool isFieldValue(const QString& value);
// The one plain line that refuses a field someone typed or offered, or none
// when it can be sent.
std::optional<QString> refusal(const QString& name, const QString& value);

} // namespace HttpHeaderList

} // namespace duzudevi
