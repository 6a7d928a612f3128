/*
 * Lays out a warning symbol, a message and a button inside the tab's row frame. The kind of banner
 * picks the button once, at construction, while the message starts empty and is filled through
 * setMessage(). Presses are not handled here: the owner connects to the button through button().
 */
#include "Screens/Integrations/IntegrationsTabBanner.h"

#include "Screens/Integrations/IntegrationsTabRowFrame.h"
#include "Screens/Integrations/IntegrationsTabLabels.h"
#include "Views/Controls/BorderedCapsuleButton.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vosk {

namespace {

constexpr int closeSide = 32;

QAbstractButton* closeButton(const QPalette& palette)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(SystemSymbols::icon(QStringLiteral("xmark"), standardColor(StandardColor::secondary, palette)));
    button->setFixedSize(closeSide, closeSide);
    // The button has only an icon, so this name is what a screen reader has to announce.
    button->setAccessibleName(QObject::tr("Close"));
    return button;
}

} // namespace

// A load failure gets "Try Again"; any other banner gets the close button. The cast gives both
// branches of that choice the common type QAbstractButton*.
IntegrationsTabBanner::IntegrationsTabBanner(IntegrationsTabState::Banner banner, QWidget* parent)
    : QWidget(parent)
    , m_banner(banner)
    , m_message(new QLabel)
    , m_button(banner == IntegrationsTabState::Banner::loadFailure
                   ? static_cast<QAbstractButton*>(new BorderedCapsuleButton(tr("Try Again")))
                   : closeButton(palette()))
{
    // A message with angle brackets in it is shown as written, not read as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    IntegrationsTabRowFrame::applyPadding(layout);
    layout->addWidget(integrationsTabSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                                            standardColor(StandardColor::orange, palette())));
    layout->addWidget(m_message, 1);
    layout->addWidget(m_button);
}

void IntegrationsTabBanner::setMessage(const QString& message)
{
    m_message->setText(message);
}

void IntegrationsTabBanner::paintEvent(QPaintEvent*)
{
    IntegrationsTabRowFrame::paint(*this, false);
}

} // namespace vosk
