#pragma once

#include "Integrations/DeviceIntegrationKind.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Views/Style/TextStyles.h"

#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// The inset grouped sections the integration pages are made of: a plain
// caption, a card of rows and a plain footnote. Every text is shown as written.
namespace vosk::IntegrationPageSections {

inline constexpr int rowMargin = 12;

// The icon's source for an integration: its device kind when it is one of
// this computer's data sources, else its id.
IntegrationIcon::Source iconSource(std::optional<duzudevi::DeviceIntegrationKind> deviceKind, const QString& id);

// A plain label in the secondary text colour.
QLabel* secondaryLabel(const QString& text, TextStyle style, QWidget* parent);
// A row with the standard margins and a horizontal layout.
QWidget* row(QWidget* parent);
// Captions and footnotes are left out while empty; the accessory follows
// the caption (a spinner, say). The caption is named "header", the
// footnote "footer".
QWidget* section(const QString& header, const QList<QWidget*>& rows, const QString& footer, QWidget* parent,
                 QWidget* headerAccessory = nullptr);

} // namespace vosk::IntegrationPageSections
