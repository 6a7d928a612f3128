/*
 * Draws a capsule button by hand and swaps its label for a centred spinner during a commit.
 * setState stores the look and asks for a repaint; paintEvent then reads the stored opacity and
 * the spinner's visibility, while colours come fresh from the palette and the shared tint.
 */
#include "Screens/Repositories/CommitButton.h"

#include "Views/Controls/ProminentButtonSpinner.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/NoltFlavor.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"

#include <QFontMetrics>
#include <QPainter>

namespace vosk {

namespace {

constexpr int leastWidth = 88;
constexpr int leastHeight = 44;
constexpr int labelInset = 16;

} // namespace

CommitButton::CommitButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_spinner(new ProminentButtonSpinner(this))
{
    setText(QStringLiteral("Commit"));
    setAccessibleName(QStringLiteral("Commit"));
    setCursor(Qt::PointingHandCursor);
    QFont label = TextStyles::font(TextStyle::Subheadline);
    label.setWeight(QFont::DemiBold);
    setFont(label);
    m_spinner->hide();
    // Starts disabled and dimmed until the owner reports a real state.
    setState(false, false, false);
}

void CommitButton::setState(bool canCommit, bool isCommitting, bool isLocked)
{
    setEnabled(canCommit);
    // While committing, the button can be disabled and still fully opaque: false, true gives 1.0,
    // and false, false gives 0.4.
    m_opacity = canCommit || isCommitting ? 1.0 : dimmedOpacity;
    m_spinner->setColor(labelColor());
    m_spinner->setVisible(isCommitting);
    setAccessibleDescription(isLocked ? QStringLiteral("Available when the agent finishes") : QString());
    update();
}

QColor CommitButton::fillColor() const
{
    const ColorScheme scheme = colorSchemeOf(palette());
    if (const std::optional<QColor> accent = NoltFlavors::accentColor(scheme, NoltTint::shared().flavor()))
        return *accent;
    return scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor CommitButton::labelColor() const
{
    return NoltFlavors::accentForeground(colorSchemeOf(palette()), NoltTint::shared().flavor());
}

// Text 40 wide needs 40 + 32 = 72 and gets the least width, 88; text 70 wide gets 102.
QSize CommitButton::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    return {qMax(leastWidth, textWidth + 2 * labelInset), leastHeight};
}

void CommitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF capsule = QRectF(rect());
    painter.fillPath(ContinuousRoundedRect::path(capsule, capsule.height() / 2), fillColor());
    // The spinner is a child widget that paints itself, so only the label is left out.
    if (m_spinner->isVisible())
        return;
    painter.setFont(font());
    painter.setPen(labelColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CommitButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const QSize side = m_spinner->sizeHint();
    // Centred by hand, as the button has no layout; this must follow each resize.
    m_spinner->setGeometry(QRect(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side));
}

} // namespace vosk
