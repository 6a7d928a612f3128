#include "Screens/Usage/UsagePopoverPage.h"

#include "Views/Style/TextStyles.h"
#include "Screens/Usage/UsagePageMetrics.h"

#include <QVBoxLayout>

namespace vosk {

UsagePopoverPage::UsagePopoverPage(UsageRingState state, QMargins margins, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_margins(margins)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    setFont(TextStyles::font(TextStyle::Subheadline));
}

void UsagePopoverPage::setState(UsageRingState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    rebuild();
}

void UsagePopoverPage::rebuild()
{
    // The old content goes on the next turn: a button of it may be sending the click that led here.
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    auto* body = new QWidget(this);
    auto* page = new QVBoxLayout(body);
    page->setContentsMargins(m_margins);
    page->setSpacing(UsagePageMetrics::partSpacing);
    build(page, body);
    m_body = body;
    m_layout->addWidget(body);
    // A page already on screen shows its new content now, not on the next turn.
    body->show();
    updateGeometry();
}

} // namespace vosk
