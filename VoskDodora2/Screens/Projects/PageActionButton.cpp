/*
 * Wraps a prominent button that swaps its title for a centred spinner while busy. setBusy switches
 * text, accessible name and spinner together, and both it and resizeEvent call placeSpinner, since
 * the spinner is in no layout.
 */
#include "Screens/Projects/PageActionButton.h"

#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/ProminentButtonSpinner.h"

#include <QHBoxLayout>

namespace vosk {

PageActionButton::PageActionButton(const QString& title, const QString& busyName, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_busyName(busyName.isEmpty() ? title : busyName)
    , m_button(new ProminentButton(title, this))
    , m_spinner(new ProminentButtonSpinner(m_button))
{
    QFont semibold = m_button->font();
    semibold.setWeight(QFont::DemiBold);
    m_button->setFont(semibold);
    // Measured with the semibold font and the title in place. setBusy empties the text, which
    // would otherwise let the button shrink.
    m_button->setMinimumWidth(m_button->sizeHint().width());
    m_button->setAccessibleName(m_title);
    m_spinner->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(m_button, &ProminentButton::clicked, this, &PageActionButton::clicked);
}

void PageActionButton::setBusy(bool busy)
{
    m_isBusy = busy;
    m_button->setText(busy ? QString() : m_title);
    m_button->setAccessibleName(busy ? m_busyName : m_title);
    m_spinner->setVisible(busy);
    placeSpinner();
}

QSize PageActionButton::sizeHint() const
{
    // The wider of the two counts: the busy button's own hint no longer includes the title.
    return m_button->sizeHint().expandedTo(m_button->minimumSize());
}

void PageActionButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void PageActionButton::placeSpinner()
{
    const QSize side = m_spinner->sizeHint();
    // In a button of 120 by 36, a spinner of 16 by 16 lands at (52, 10).
    m_spinner->setGeometry(QRect(QPoint((m_button->width() - side.width()) / 2, (m_button->height() - side.height()) / 2), side));
}

} // namespace vosk
