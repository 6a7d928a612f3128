#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

// One value of a property list (an Info.plist, an entitlements file, a key
// file): read from the XML or the binary form, written as XML only.
class PropertyList {
public:
    using Array = std::vector<PropertyList>;
    // Written in key order, as the platform's own writer does.
    using Dictionary = std::map<QString, PropertyList>;
    // Seconds since 2001-01-01 UTC, kept exactly.
    struct Date {
        double seconds = 0;
        // From the year 1 to the year 9999, as the XML form writes dates;
        // the reader refuses a list holding any other (a NaN included).
        bool isWritable() const;
        bool operator==(const Date&) const = default;
    };

    PropertyList() : m_value(Dictionary()) { }
    PropertyList(QString text) : m_value(std::move(text)) { }
    PropertyList(const char* text) : m_value(QString::fromUtf8(text)) { }
    PropertyList(bool flag) : m_value(flag) { }
    PropertyList(qint64 number) : m_value(number) { }
    PropertyList(int number) : m_value(qint64(number)) { }
    PropertyList(double number) : m_value(number) { }
    PropertyList(QByteArray data) : m_value(std::move(data)) { }
    PropertyList(Date date) : m_value(date) { }
    PropertyList(Array items) : m_value(std::move(items)) { }
    PropertyList(Dictionary members) : m_value(std::move(members)) { }

    const QString* text() const { return std::get_if<QString>(&m_value); }
    const bool* flag() const { return std::get_if<bool>(&m_value); }
    const qint64* integer() const { return std::get_if<qint64>(&m_value); }
    const double* real() const { return std::get_if<double>(&m_value); }
    const QByteArray* data() const { return std::get_if<QByteArray>(&m_value); }
    const Date* date() const { return std::get_if<Date>(&m_value); }
    const Array* array() const { return std::get_if<Array>(&m_value); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&m_value); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&m_value); }

    // A member of a dictionary; none for another kind or a missing key.
    const PropertyList* member(const QString& key) const;
    // A member's text; none when it is missing or no text.
    std::optional<QString> textMember(const QString& key) const;

    // None unless the bytes are a property list in the XML or the binary
    // form, nested at most 256 levels, whose texts and keys hold no U+0000.
    static std::optional<PropertyList> read(const QByteArray& bytes);
    // The XML form (version 1.0), with the platform's declaration and type
    // definition; empty when the value is not writable.
    QByteArray xml() const;
    // The binary form, version 1.0 ("bplist00"); empty when the value is not writable.
    QByteArray binary() const;
    // False when the value holds a date that is not writable.
    bool isWritable() const;

    bool operator==(const PropertyList&) const = default;

private:
    std::variant<QString, bool, qint64, double, QByteArray, Date, Array, Dictionary> m_value;
};

} // namespace duzudevi
