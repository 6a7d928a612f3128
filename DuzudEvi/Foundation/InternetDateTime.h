#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace duzudevi {

// A moment written as GitHub writes its timestamps: the internet date-time
// form of ISO 8601 to the whole second, "2024-05-01T12:34:56Z" or with an
// offset such as "+02:00". Anything else, fractional seconds included, is
// none (Qt's own ISO reader accepts more than that).
std::optional<QDateTime> parseInternetDateTime(const QString& text);

// The same form with optional fractional seconds and a zone of "Z", an
// offset with or without its ":" ("+0200", "+02:00"), or none, which reads
// as UTC (never as local time).
std::optional<QDateTime> parseISO8601DateTime(const QString& text);

} // namespace duzudevi
