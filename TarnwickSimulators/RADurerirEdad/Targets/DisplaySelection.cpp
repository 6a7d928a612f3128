#include "RADurerirEdad/Targets/DisplaySelection.h"

namespace radureriredad {

QString DisplaySelection::description() const
{
    switch (m_kind) {
    case Kind::main:
        return QStringLiteral("main");
    case Kind::active:
        return QStringLiteral("active");
    case Kind::display:
        return m_uniqueID;
    case Kind::configuration:
        return QStringLiteral("configuration ") + QString::number(m_generation);
    }
    return {};
}

size_t qHash(const DisplaySelection& selection, size_t seed)
{
    seed = qHashMulti(seed, static_cast<int>(selection.kind()));
    switch (selection.kind()) {
    case DisplaySelection::Kind::display:
        return ::qHash(selection.uniqueID(), seed);
    case DisplaySelection::Kind::configuration:
        return ::qHash(selection.generation(), seed);
    default:
        return seed;
    }
}

} // namespace radureriredad
