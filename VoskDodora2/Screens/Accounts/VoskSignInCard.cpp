/*
 * Lays out a wrapping sentence beside a button on a painted glass panel, and passes clicks on to
 * the callback given at construction.
 */
#include "Screens/Accounts/VoskSignInCard.h"

#include "Views/Controls/ProminentButton.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vosk {

VoskSignInCard::VoskSignInCard(std::function<void()> onSignIn, QWidget* parent)
    : QWidget(parent)
    , m_onSignIn(std::move(onSignIn))
    , m_message(new QLabel(tr("Sign in to your Tarnwick account to keep working with the agent."), this))
    , m_signIn(new ProminentButton(tr("Sign In"), this))
{
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(TextStyles::font(TextStyle::Subheadline));
    // An empty callback is allowed: the button then does nothing.
    connect(m_signIn, &QPushButton::clicked, this, [this] {
        if (m_onSignIn)
            m_onSignIn();
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);
    // Stretch 1 against 0 gives spare width to the sentence, while the button keeps its own width
    // and stays vertically centred.
    layout->addWidget(m_message, 1);
    layout->addWidget(m_signIn, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(m_message->text());
}

int VoskSignInCard::heightForWidth(int width) const
{
    // The sentence wraps, so a narrower card needs more height; the layout's answer includes the
    // padding.
    return layout()->totalHeightForWidth(width);
}

void VoskSignInCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps the outline half a unit inside the widget: a card of 300 by 80 gives a rectangle of
    // 299 by 79 starting at (0.5, 0.5).
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    GlassPanel::paint(painter, ContinuousRoundedRect::path(card, cornerRadius), colorSchemeOf(palette()));
}

} // namespace vosk
