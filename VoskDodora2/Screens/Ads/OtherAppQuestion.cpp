/*
 * Words and shows the question asked before an address goes to another program. The call returns
 * at once with the box still open, and the answer arrives later through the Open button.
 */
#include "Screens/Ads/OtherAppQuestion.h"

#include "Views/Controls/PlainMessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vosk::OtherAppQuestion {

namespace {

// An address has no spaces to wrap at: a longer one would widen the box
// past the window.
constexpr qsizetype longestShownAddress = 200;

QString tr(const char* text)
{
    return QCoreApplication::translate("OtherAppQuestion", text);
}

QString shown(const QUrl& url)
{
    const QString address = url.toDisplayString();
    if (address.size() <= longestShownAddress)
        return address;
    // The ellipsis takes the last place, so 250 characters become 199 plus the ellipsis, 200 in
    // all.
    return address.left(longestShownAddress - 1) + QStringLiteral("\u2026");
}

} // namespace

QString title()
{
    return tr("Open in Another App?");
}

QString message(const QUrl& url)
{
    return tr("This page wants to open \u201C%1\u201D in another app on this computer.").arg(shown(url));
}

QMessageBox* ask(QWidget* parent, const QUrl& url, std::function<void()> open)
{
    QMessageBox* box = makePlainMessageBox(parent, title(), message(url));
    QPushButton* openButton = box->addButton(tr("Open"), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    // Enter pressed without a choice cancels, so leaving the app takes a deliberate click.
    box->setDefaultButton(QMessageBox::Cancel);
    // With the box as context, the connection and the callback it holds go when the box does.
    QObject::connect(openButton, &QPushButton::clicked, box, std::move(open));
    box->open();
    return box;
}

} // namespace vosk::OtherAppQuestion
