/*
 * Lays out a wrapped footnote over a flat, underlined button that looks like a link. The address
 * of the access page decides whether the button shows, and a click hands that address to the
 * opener the widget was given.
 */
#include "Screens/Repositories/GitHubOrganizationAccessFooter.h"

#include "Core/Repositories/GitHubBrowserAPI.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

GitHubOrganizationAccessFooter::GitHubOrganizationAccessFooter(SystemLinkOpener opener, QWidget* parent)
    : QWidget(parent)
    , m_opener(std::move(opener))
    , m_text(new QLabel(QStringLiteral("Missing an organization? If it restricts third-party apps, its repositories "
                                       "appear once an owner approves Tarnwick."),
                        this))
    , m_requestAccess(new QPushButton(QStringLiteral("Request Access on GitHub"), this))
{
    const QFont footnote = TextStyles::font(TextStyle::Footnote);
    // Plain text keeps the label from interpreting its content as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(footnote);
    setTextColor(m_text, standardColor(StandardColor::secondary, palette()));
    QFont link = footnote;
    link.setUnderline(true);
    m_requestAccess->setFont(link);
    m_requestAccess->setFlat(true);
    m_requestAccess->setCursor(Qt::PointingHandCursor);
    const std::optional<QUrl> accessPage = GitHubAPI::revokeAccessURL();
    // With no address the button stays hidden, and the layout gives a hidden widget no room, so
    // the text stands alone.
    m_requestAccess->setVisible(accessPage.has_value());
    connect(m_requestAccess, &QPushButton::clicked, this, [this] {
        // The address is asked for again at the click, so the optional is checked here too and
        // nothing opens without one.
        if (const std::optional<QUrl> page = GitHubAPI::revokeAccessURL())
            m_opener.open(*page);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    layout->addWidget(m_text);
    layout->addWidget(m_requestAccess, 0, Qt::AlignLeading);
}

} // namespace vosk
