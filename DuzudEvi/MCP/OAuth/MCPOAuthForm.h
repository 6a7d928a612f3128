#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace duzudevi::MCPOAuth {

// The fields of an application/x-www-form-urlencoded body; setting a name
// again replaces its value.
using Form = std::map<QString, QString>;

// Letters, marks and digits of any script and "-", ".", "_", "~" stay; every
// other character becomes percent escapes of its UTF-8 bytes (a space is
// "%20", never "+"). A text holding a lone surrogate is used unencoded.
QString formEncoded(const QString& text);

// The fields sorted by name in plain string order, each written as
// encoded name "=" encoded value, joined with "&"; UTF-8 bytes.
QByteArray formBody(const Form& form);

} // namespace duzudevi::MCPOAuth
