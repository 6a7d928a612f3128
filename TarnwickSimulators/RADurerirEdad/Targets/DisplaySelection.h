#pragma once

#include <QHashFunctions>
#include <QString>

namespace radureriredad {

// Which display an interaction, framebuffer, send or screenshot addresses.
class DisplaySelection {
public:
    enum class Kind { main, active, display, configuration };

    static DisplaySelection main() { return DisplaySelection(Kind::main, {}, 0); }
    static DisplaySelection active() { return DisplaySelection(Kind::active, {}, 0); }
    static DisplaySelection display(QString uniqueID) { return DisplaySelection(Kind::display, std::move(uniqueID), 0); }
    static DisplaySelection configuration(quint64 generation) { return DisplaySelection(Kind::configuration, {}, generation); }

    Kind kind() const { return m_kind; }
    const QString& uniqueID() const { return m_uniqueID; }
    quint64 generation() const { return m_generation; }
    // "main", "active", the unique ID, or "configuration " and the generation.
    QString description() const;

    bool operator==(const DisplaySelection&) const = default;

private:
    DisplaySelection(Kind kind, QString uniqueID, quint64 generation)
        : m_kind(kind)
        , m_uniqueID(std::move(uniqueID))
        , m_generation(generation)
    {
    }
    Kind m_kind;
    QString m_uniqueID;
    quint64 m_generation;
};

size_t qHash(const DisplaySelection& selection, size_t seed = 0);

} // namespace radureriredad
