/*
 * Builds a clickable row out of an avatar and three labels and draws a highlight behind them. The
 * children let mouse events through, so the whole row acts as a single button. The texts are set
 * once from the owner given to the constructor; to show changed data, a new row has to be made.
 */
#include "Screens/Repositories/GitHubOwnerRow.h"

#include "Core/Repositories/GitHubAvatarLoader.h"
#include "Screens/Repositories/GitHubAvatar.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vosk {

namespace {

// Sets the format before the text, so a login is shown literally even if it looks like markup.
// Clicks on the label pass through to the row.
QLabel* ownerRowLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(TextStyles::font(style));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setOwnerRowSecondary(QLabel* label)
{
    // Changes a copy of the label's palette in the text role alone and leaves the other colours in
    // place.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette));
    label->setPalette(palette);
}

} // namespace

GitHubOwnerRow::GitHubOwnerRow(GitHubOwnerSummary owner, GitHubAvatarLoader* loader, QWidget* parent)
    : QAbstractButton(parent)
    , m_owner(std::move(owner))
{
    // Only the organization kind gets the rounded square; the viewer and other users get the
    // circle.
    const bool isOrganization = m_owner.kind == GitHubOwnerSummary::Kind::organization;
    m_avatar = new GitHubAvatar(m_owner.avatarURL, isOrganization, avatarSide, loader, this);
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_login = ownerRowLabel(m_owner.login, TextStyle::Body, this);
    QFont semibold = m_login->font();
    semibold.setWeight(QFont::DemiBold);
    m_login->setFont(semibold);
    m_kind = ownerRowLabel(kindText(m_owner.kind), TextStyle::Footnote, this);
    setOwnerRowSecondary(m_kind);
    m_count = ownerRowLabel(QString::number(m_owner.repositoryCount), TextStyle::Subheadline, this);
    setOwnerRowSecondary(m_count);
    // Read aloud, the bare number would say little, so a count of 12 is announced as "12
    // repositories".
    m_count->setAccessibleName(QString::number(m_owner.repositoryCount) + QStringLiteral(" repositories"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_login);
    texts->addWidget(m_kind);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    // The texts take all the spare width, which pushes the count to the trailing edge.
    row->addLayout(texts, 1);
    row->addWidget(m_count, 0, Qt::AlignVCenter);

    setAccessibleName(m_owner.login);
    setCursor(Qt::PointingHandCursor);
    // Hovering repaints the row's highlight.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

QString GitHubOwnerRow::kindText(GitHubOwnerSummary::Kind kind)
{
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later. The user kind leaves the switch and gets the final text.
    switch (kind) {
    case GitHubOwnerSummary::Kind::viewer:
        return QStringLiteral("Your account");
    case GitHubOwnerSummary::Kind::organization:
        return QStringLiteral("Organization");
    case GitHubOwnerSummary::Kind::user:
        break;
    }
    return QStringLiteral("Shared with you");
}

QSize GitHubOwnerRow::sizeHint() const
{
    // Follows the layout, so the row's height grows with the avatar, the fonts and the margins.
    return layout()->sizeHint();
}

void GitHubOwnerRow::paintEvent(QPaintEvent* /*event*/)
{
    // Focus counts as well as hover and press, so the keyboard user sees which row is current.
    // Otherwise nothing is drawn and the parent shows through.
    if (!isDown() && !underMouse() && !hasFocus())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), HierarchicalColor::quaternary(palette()));
}

} // namespace vosk
