/*
 * Builds the blocks that the integration pages are stacked from. section() puts an optional
 * caption, a card of rows and an optional footnote in one column, row() makes an empty row to go
 * in such a card, and secondaryLabel() gives both texts their muted colour.
 */
#include "Screens/Integrations/IntegrationPageSections.h"

#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk::IntegrationPageSections {

IntegrationIcon::Source iconSource(std::optional<duzudevi::DeviceIntegrationKind> deviceKind, const QString& id)
{
    if (deviceKind)
        return *deviceKind;
    // Both returns convert to the same Source, so the type given, kind or string, tells the icon
    // what it stands for.
    return id;
}

QLabel* secondaryLabel(const QString& text, TextStyle style, QWidget* parent)
{
    QLabel* label = plainLabel(text, style, parent);
    setTextColor(label, standardColor(StandardColor::secondary, label->palette()));
    return label;
}

QWidget* row(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    // The layout starts empty; callers reach it through the widget's layout() to add their
    // controls.
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
    return widget;
}

QWidget* section(const QString& header, const QList<QWidget*>& rows, const QString& footer, QWidget* parent,
                 QWidget* headerAccessory)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* headerRow = new QHBoxLayout;
        QLabel* caption = secondaryLabel(header, TextStyle::Footnote, widget);
        caption->setObjectName(QStringLiteral("header"));
        headerRow->addWidget(caption);
        // The accessory is taken over only together with a caption. With an empty header it keeps
        // the parent its caller gave it and is not laid out.
        if (headerAccessory) {
            headerAccessory->setParent(widget);
            headerRow->addWidget(headerAccessory);
        }
        // Takes up the spare width, so the caption and accessory stay together at the leading
        // edge.
        headerRow->addStretch();
        layout->addLayout(headerRow);
    }
    auto* card = new InsetGroupedSection(rowMargin, widget);
    card->setRows(rows);
    layout->addWidget(card);
    if (!footer.isEmpty()) {
        QLabel* note = secondaryLabel(footer, TextStyle::Footnote, widget);
        note->setObjectName(QStringLiteral("footer"));
        layout->addWidget(note);
    }
    return widget;
}

} // namespace vosk::IntegrationPageSections
