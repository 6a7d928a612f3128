/*
 * Supplies QSettings with a JSON reader and writer and registers them as one format. Reading
 * parses the whole device and turns each entry into a QVariant through fromJson; writing takes the
 * way back through toJson. storedForm sends a single value through both conversions, which shows
 * the form it has after a save and a load. Reader and writer also share a set of paths: a failed
 * reading marks its file, and the writer refuses a marked file until a later reading succeeds.
 */
#include "Settings/UserDefaultsFileFormat.h"

#include "Configuration/Vidiv.h"
#include "Json/Json.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <cmath>
#include <limits>
#include <mutex>

namespace duzudevi {

namespace {

// Files whose last reading failed. QSettings' read and write functions get
// only a device, so the unreadable state is kept by path.
class UnreadableFiles {
public:
    // Takes either outcome of a reading, so a success lifts an earlier mark. Marking a path twice
    // has no further effect, since the paths form a set.
    void mark(const QString& path, bool unreadable)
    {
        std::lock_guard lock(m_mutex);
        if (unreadable)
            m_paths.insert(path);
        else
            m_paths.remove(path);
    }

    bool contains(const QString& path) const
    {
        std::lock_guard lock(m_mutex);
        return m_paths.contains(path);
    }

private:
    // Mutable so that the const lookup can lock it too.
    mutable std::mutex m_mutex;
    QSet<QString> m_paths;
};

// One instance for the whole process, built on first use; the language makes that first
// construction thread-safe.
UnreadableFiles& unreadableFiles()
{
    static UnreadableFiles files;
    return files;
}

// The key a file is remembered by. QFileDevice covers both QFile and QSaveFile, and a QSaveFile
// names its target rather than its temporary file, so reading and writing the same file give the
// same key.
QString pathOf(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file ? QFileInfo(file->fileName()).absoluteFilePath() : QString();
}

// Declared ahead because lists and maps convert their elements through it while it calls them in
// turn.
std::optional<Json> toJson(const QVariant& value);

// One element that cannot be converted fails the whole list: true followed by a date gives
// nothing, not a shorter list.
std::optional<Json> listToJson(const QVariantList& list)
{
    Json array = Json::array();
    for (const QVariant& element : list) {
        std::optional<Json> converted = toJson(element);
        if (!converted)
            return std::nullopt;
        array.push_back(std::move(*converted));
    }
    return array;
}

// Follows the rule of listToJson: one value that does not convert, at whatever depth, fails the
// whole map.
std::optional<Json> mapToJson(const QVariantMap& map)
{
    Json object = Json::object();
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        std::optional<Json> converted = toJson(entry.value());
        if (!converted)
            return std::nullopt;
        object[entry.key().toStdString()] = std::move(*converted);
    }
    return object;
}

std::optional<Json> toJson(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Json(value.toBool());
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Json(qint64(value.toLongLong()));
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // JSON integers are kept as signed 64-bit numbers here. 9223372036854775807 still passes,
        // while 9223372036854775808 would turn negative in the cast below and is refused instead.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return Json(qint64(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        // JSON has no notation for NaN or the infinities.
        if (!std::isfinite(number))
            return std::nullopt;
        return Json(number);
    }
    case QMetaType::QString:
        return Json(value.toString());
    case QMetaType::QStringList: {
        Json array = Json::array();
        for (const QString& text : value.toStringList())
            array.push_back(text);
        return array;
    }
    case QMetaType::QVariantList:
        return listToJson(value.toList());
    case QMetaType::QVariantMap:
        return mapToJson(value.toMap());
    default:
        return std::nullopt;
    }
}

QVariant fromJson(const Json& json);

// A list of texts only (the empty list included) reads as a QStringList.
QVariant arrayFromJson(const Json& array)
{
    // all_of holds for an empty range, which is why an empty list takes the text branch. "a" and
    // "b" give a QStringList; "a" and 1 give a QVariantList of a QString and a qint64.
    const bool allText = std::all_of(array.begin(), array.end(), [](const Json& element) { return element.is_string(); });
    if (allText) {
        QStringList texts;
        for (const Json& element : array)
            texts.append(QString::fromStdString(element.get_ref<const std::string&>()));
        return texts;
    }
    QVariantList list;
    for (const Json& element : array)
        list.append(fromJson(element));
    return list;
}

// The width of an integer is not recorded in JSON, so an int 5 that was stored comes back as a
// qint64 5, and a float comes back as a double.
QVariant fromJson(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        return qint64(json.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        const std::uint64_t number = json.get<std::uint64_t>();
        // Beyond 64-bit integers only a floating-point number can hold it.
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return double(number);
        return qint64(number);
    }
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(json.get_ref<const std::string&>());
    case Json::value_t::array:
        return arrayFromJson(json);
    case Json::value_t::object: {
        QVariantMap map;
        for (const auto& [key, element] : json.items())
            map.insert(QString::fromStdString(key), fromJson(element));
        return map;
    }
    // A null ends here as an invalid QVariant. This matters for nulls inside lists and maps, as
    // readFile skips those at the top level.
    default:
        return {};
    }
}

bool readFile(QIODevice& device, QSettings::SettingsMap& map)
{
    const QString path = pathOf(device);
    try {
        const Json document = JsonText::parse(device.readAll());
        // Thrown into the handler below, so valid JSON of the wrong shape is treated just like a
        // syntax error.
        if (!document.is_object())
            throw JsonDecodeError({}, QStringLiteral("the settings are not a JSON object"));
        for (const auto& [key, json] : document.items()) {
            // A key holding null counts as not set at all, rather than as set to an invalid value.
            if (!json.is_null())
                map.insert(QString::fromStdString(key), fromJson(json));
        }
    } catch (const JsonDecodeError& error) {
        // A failed reading hands over no entries, and the false result makes QSettings report a
        // format error.
        map.clear();
        unreadableFiles().mark(path, true);
        UserDefaultsFileFormat::reportUnreadable(path, error.message());
        return false;
    }
    // Reached only after every entry was converted; this is the one place where the refusal to
    // write is lifted.
    unreadableFiles().mark(path, false);
    return true;
}

bool writeFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Decided before the first byte goes to the device.
    if (unreadableFiles().contains(pathOf(device)))
        return false;
    Json document = Json::object();
    // An entry toJson cannot express is left out, and the others are still written.
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        // Values went through storedForm on their way in.
        if (std::optional<Json> json = toJson(entry.value()))
            document[entry.key().toStdString()] = std::move(*json);
    }
    const QByteArray text = JsonText::pretty(document);
    // A device may take fewer bytes than offered, so only the full length counts as success.
    return device.write(text) == text.size();
}

} // namespace

// Each registration would use up another of the few custom formats QSettings offers, so the static
// keeps it to one. Keys differ by case: "Theme" and "theme" are two entries.
QSettings::Format UserDefaultsFileFormat::format()
{
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("json"), readFile, writeFile, Qt::CaseSensitive);
    return registered;
}

// Only logs. The mark that blocks writing is set by readFile, so a call from elsewhere does not
// protect a file.
void UserDefaultsFileFormat::reportUnreadable(const QString& path, const QString& problem)
{
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Settings file could not be read; keeping it unchanged"),
                         {{"action", "read_user_defaults"}, {"path", path}, {"error", problem}});
}

// An int 3 gives a qint64 3, an empty QVariantList gives an empty QStringList, and a list
// containing a date gives nothing.
std::optional<QVariant> UserDefaultsFileFormat::storedForm(const QVariant& value)
{
    std::optional<Json> json = toJson(value);
    if (!json)
        return std::nullopt;
    return fromJson(*json);
}

} // namespace duzudevi
