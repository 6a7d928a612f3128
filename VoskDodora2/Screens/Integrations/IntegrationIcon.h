#pragma once

#include "Screens/Sidebar/ListSheet.h"

#include <QString>
#include <QWidget>

#include <variant>

namespace vosk {

class SymbolTile;

// The icon of an integration: a connected service by its id, or the device
// data a device integration reaches. Until integrations bring images of their
// own, each kind is drawn as a tile with a symbol for it.
class IntegrationIcon final : public QWidget {
    Q_OBJECT

public:
    using Source = std::variant<QString, DeviceIntegrationKind>;

    IntegrationIcon(Source source, int size, QWidget* parent = nullptr);

    const Source& source() const { return m_source; }
    // The symbol drawn for the source.
    static QString symbolName(const Source& source);

    QSize sizeHint() const override;

private:
    Source m_source;
    SymbolTile* m_tile;
};

} // namespace vosk
