/*
 * Builds a pressable row for an integration and keeps it current. The constructor lays out the
 * icon, the labels and the chevron once, then calls show(), which can be called again to refill
 * the labels from a newer row. The icon keeps the id it was built with. The context menu does not
 * remove anything itself: it emits a signal with the integration shown last.
 */
#include "Screens/Integrations/IntegrationTabRow.h"

#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/Integrations/IntegrationRowChevron.h"
#include "Screens/Integrations/IntegrationsTabLabels.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace vosk {

namespace {

constexpr int rowIconSize = 36;

StandardColor colorOf(IntegrationsTabState::Tone tone)
{
    switch (tone) {
    case IntegrationsTabState::Tone::secondary:
        return StandardColor::secondary;
    case IntegrationsTabState::Tone::orange:
        return StandardColor::orange;
    case IntegrationsTabState::Tone::red:
        return StandardColor::red;
    }
    // A tone without a case above falls back to the secondary colour.
    return StandardColor::secondary;
}

} // namespace

IntegrationTabRow::IntegrationTabRow(const IntegrationsTabState::IntegrationRow& row, const IntegrationsModel& model,
                                     QWidget* parent)
    : IntegrationsTabButton(parent)
    , m_integration(row.integration)
    , m_name(integrationsTabLine(QString()))
    , m_status(integrationsTabLine(QString()))
{
    addContent(new IntegrationIcon(IntegrationIcon::Source(row.integration.id), rowIconSize, &model));
    m_name->setMinimumWidth(0);
    // Ignored lets the name become narrower than its text, so a long name gives way to the status
    // and the chevron instead of widening the row.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addContent(m_name, 1);
    addContent(m_status);
    addContent(new IntegrationRowChevron);
    // Qt emits customContextMenuRequested only under this policy.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &IntegrationTabRow::showMenu);
    show(row);
}

void IntegrationTabRow::show(const IntegrationsTabState::IntegrationRow& row)
{
    m_integration = row.integration;
    m_name->setText(row.integration.name);
    m_status->setText(row.status.text);
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(row.status.isSemibold ? QFont::DemiBold : QFont::Normal);
    m_status->setFont(font);
    setTextColor(m_status, standardColor(colorOf(row.status.tone), palette()));
    setAccessibleName(row.accessibilityLabel);
}

void IntegrationTabRow::showMenu(const QPoint& position)
{
    auto* menu = new QMenu(this);
    // A new menu is made for each request; without this, closed menus would pile up as children of
    // the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(SystemSymbols::icon(QStringLiteral("trash"), standardColor(StandardColor::red, palette())),
                                      tr("Remove"));
    // Reads m_integration when the item is chosen, so a show() that came while the menu was open
    // is taken into account.
    connect(remove, &QAction::triggered, this, [this] { emit removeRequested(m_integration); });
    menu->popup(mapToGlobal(position));
}

} // namespace vosk
