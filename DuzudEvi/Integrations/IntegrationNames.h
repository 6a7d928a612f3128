#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

namespace duzudevi {

// The naming rules for an integration's folder, its slug and the names its
// tools reach the agent under. Pure functions; any thread.
namespace IntegrationNames {

// The slugs no server or web API gets: the device kinds' raw values.
const QSet<QString>& reservedSlugs();

// ASCII letters and digits stay (and "-" when hyphensStay); every run of
// other characters becomes one "_"; "_" is trimmed at both ends. May be empty.
QString fileSafeName(const QString& text, bool hyphensStay);

// A slug made from a display name that is not in taken: lower-case, at most
// 20 characters before a "_2", "_3", ... suffix, "integration" when nothing
// is left of the name.
QString makeSlug(const QString& name, const QSet<QString>& taken);

// Six lower-case hexadecimal digits: the first three bytes of the text's
// UTF-8 SHA-256.
QString shortHash(const QString& text);

// Each tool name to its agent-facing name: slug, "__" and the tool's file-safe
// name, hashed when too long or when it meets another tool's name. At most 64
// characters; the same map whatever order the names come in.
std::map<QString, QString> toolNames(const QString& slug, const QStringList& names);

} // namespace IntegrationNames
} // namespace duzudevi
