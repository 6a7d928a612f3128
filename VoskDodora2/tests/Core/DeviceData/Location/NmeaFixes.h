#pragma once

#include "Core/DeviceData/Location/LocationSourceSettings.h"
#include "Foundation/Date.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

namespace vosktest {

// A sentence with its checksum: the exclusive or of every byte between "$"
// and "*", in two hex digits.
inline QByteArray nmeaSentence(const QByteArray& body)
{
    quint8 checksum = 0;
    for (char byte : body)
        checksum ^= quint8(byte);
    return "$" + body + "*" + QByteArray::number(checksum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// A second without a fix: the source reads on, and a fix after it arrives
// only once that second has passed, as a device would send it.
inline QByteArray noFix()
{
    return nmeaSentence("GPRMC,123518,V,,,,,,,230324,,");
}

// A fix at 48°07.038'N 11°31.000'E on 23 March 2024 at 12:35:19 UTC, there
// as soon as the source starts.
inline QByteArray munichFixAtOnce()
{
    return nmeaSentence("GPRMC,123519,A,4807.038,N,01131.000,E,000.0,000.0,230324,,")
        + nmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
}

// The same fix a second after the source starts.
inline QByteArray munichFix()
{
    return noFix() + munichFixAtOnce();
}

inline constexpr double munichLatitude = 48 + 7.038 / 60;
inline constexpr double munichLongitude = 11 + 31.0 / 60;

inline duzudevi::Date munichFixTime()
{
    return duzudevi::Date::fromDateTime(QDateTime(QDate(2024, 3, 23), QTime(12, 35, 19), QTimeZone::utc()));
}

// The nmea source reading the file, for an app on screen while the flag says so.
inline vosk::LocationSourceSettings nmeaFileSource(const QString& path, std::shared_ptr<bool> active,
                                                   std::chrono::milliseconds fixTimeLimit = std::chrono::seconds(5))
{
    vosk::LocationSourceSettings settings;
    settings.sourceName = QStringLiteral("nmea");
    settings.parameters.insert(QStringLiteral("nmea.source"), path);
    settings.appIsActive = [active = std::move(active)] { return *active; };
    settings.fixTimeLimit = fixTimeLimit;
    return settings;
}

} // namespace vosktest
