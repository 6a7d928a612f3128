/*
 * Lays the message field and the Commit button side by side and paints the glass card behind them.
 */
#include "Screens/Repositories/CommitComposer.h"

#include "Screens/Repositories/CommitButton.h"
#include "Screens/Repositories/CommitMessageField.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vosk {

namespace {

constexpr double cornerRadius = 32;

} // namespace

CommitComposer::CommitComposer(QWidget* parent)
    : QWidget(parent)
    , m_field(new CommitMessageField(this))
    , m_button(new CommitButton(this))
{
    setMaximumWidth(maximumCardWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    // Bottom alignment keeps the button by the field's lower edge as the field grows; stretch 1
    // hands the field the spare width.
    row->addWidget(m_field, 1, Qt::AlignBottom);
    row->addWidget(m_button, 0, Qt::AlignBottom);
}

void CommitComposer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a unit comes off each side, so a card 680 wide gets a path 679 wide, inside the
    // widget's bounds.
    GlassPanel::paint(painter, ContinuousRoundedRect::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius),
                      colorSchemeOf(palette()));
}

} // namespace vosk
