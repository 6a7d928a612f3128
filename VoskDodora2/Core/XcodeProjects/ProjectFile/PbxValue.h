#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QHashFunctions>

#include <cstring>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

namespace vosk {

// Texts in the order of their UTF-16 code units, as QString's operator< has
// it, without its general comparison's cost: project files hold tens of
// thousands of identifiers that every lookup compares.
struct PbxTextOrder {
    bool operator()(const QString& left, const QString& right) const
    {
        return std::u16string_view(reinterpret_cast<const char16_t*>(left.constData()), size_t(left.size()))
            < std::u16string_view(reinterpret_cast<const char16_t*>(right.constData()), size_t(right.size()));
    }
};

// Equal texts, compared as their UTF-16 code units.
inline bool sameText(const QString& left, const QString& right)
{
    return left.size() == right.size()
        && std::memcmp(left.constData(), right.constData(), size_t(left.size()) * sizeof(QChar)) == 0;
}

inline bool sameText(const QString& left, QLatin1String right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype index = 0; index < left.size(); ++index) {
        if (left[index].unicode() != char16_t(uchar(right[index].toLatin1())))
            return false;
    }
    return true;
}

struct PbxTextEqual {
    bool operator()(const QString& left, const QString& right) const { return sameText(left, right); }
};

struct PbxTextHash {
    size_t operator()(const QString& text) const { return qHash(text); }
};

// One value of an Xcode project file's old-style property list: a text, a
// list, a dictionary or data. Numbers are texts there, as the file keeps them.
class PbxValue {
public:
    using Array = std::vector<PbxValue>;
    using Dictionary = std::map<QString, PbxValue, PbxTextOrder>;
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
