#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <variant>
#include <vector>

namespace vosk {

// One value of an Xcode project file's old-style property list: a text, a
// list, a dictionary or data. Numbers are texts there, as the file keeps them.
class PbxValue {
public:
    using Array = std::vector<PbxValue>;
    using Dictionary = std::map<QString, PbxValue>;
    struct Data {
        QByteArray bytes;
        bool operator==(const Data&) const = default;
    };

    PbxValue() : m_value(QString()) { }
    PbxValue(QString text) : m_value(std::move(text)) { }
    PbxValue(const char* text) : m_value(QString::fromUtf8(text)) { }
    PbxValue(Array items) : m_value(std::move(items)) { }
    PbxValue(const QStringList& texts) : m_value(Array(texts.begin(), texts.end())) { }
    PbxValue(Dictionary members) : m_value(std::move(members)) { }
    PbxValue(Data data) : m_value(std::move(data)) { }

    const QString* text() const { return std::get_if<QString>(&m_value); }
    const Array* array() const { return std::get_if<Array>(&m_value); }
    Array* array() { return std::get_if<Array>(&m_value); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&m_value); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&m_value); }
    const Data* data() const { return std::get_if<Data>(&m_value); }

    bool operator==(const PbxValue&) const = default;

private:
    std::variant<QString, Array, Dictionary, Data> m_value;
};

} // namespace vosk
