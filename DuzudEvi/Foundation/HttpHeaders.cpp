#include "Foundation/HttpHeaders.h"

namespace duzudevi::HttpHeaderList {

void set(HttpHeaders& headers, const QByteArray& name, const QByteArray& value)
{
    for (auto& [existingName, existingValue] : headers) {
        if (existingName.compare(name, Qt::CaseInsensitive) == 0) {
            existingName = name;
            existingValue = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

} // namespace duzudevi::HttpHeaderList
