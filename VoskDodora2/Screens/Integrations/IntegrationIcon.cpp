#include "Screens/Integrations/IntegrationIcon.h"

#include "Views/Controls/SymbolTile.h"

namespace vosk {
namespace {

QString deviceSymbol(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        return QStringLiteral("calendar");
    case DeviceIntegrationKind::reminders:
        return QStringLiteral("checkmark.circle.fill");
    case DeviceIntegrationKind::contacts:
        return QStringLiteral("person.crop.circle");
    case DeviceIntegrationKind::photos:
        return QStringLiteral("photo");
    case DeviceIntegrationKind::maps:
        return QStringLiteral("map");
    }
    return QStringLiteral("puzzlepiece.extension");
}

} // namespace

IntegrationIcon::IntegrationIcon(Source source, int size, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_tile(new SymbolTile(symbolName(m_source), size, this))
{
    setFixedSize(size, size);
}

QString IntegrationIcon::symbolName(const Source& source)
{
    if (const auto* device = std::get_if<DeviceIntegrationKind>(&source))
        return deviceSymbol(*device);
    return QStringLiteral("puzzlepiece.extension");
}

QSize IntegrationIcon::sizeHint() const
{
    return m_tile->sizeHint();
}

} // namespace vosk
