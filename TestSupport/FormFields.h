#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

namespace testsupport {

// A form body decoded as application/x-www-form-urlencoded; a repeated name
// keeps its last value.
inline QHash<QString, QString> formFields(const QByteArray& body)
{
    QHash<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const auto decode = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        fields.insert(decode(pair.left(equals)), equals < 0 ? QString() : decode(pair.mid(equals + 1)));
    }
    return fields;
}

} // namespace testsupport
