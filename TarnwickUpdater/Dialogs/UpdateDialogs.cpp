/*
 * Shows the updater's windows and passes the person's choice back through a callback. makeDialog
 * builds a window, the caller fills it from top to bottom, and present puts it in the place of the
 * one before. Windows delete themselves after closing, so m_current and m_progress are guarded
 * pointers that turn null by themselves. Where there is a choice, the buttons share one
 * OnceAnswer, which also covers a window closed from its title bar or replaced.
 */
#include "Dialogs/UpdateDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace tarnwick::updater {
namespace {

// The bar counts thousandths instead of bytes, because QProgressBar holds an int and a download's
// size is a qint64.
constexpr int maximumProgress = 1000;

// The dialog has no parent, so it must free itself on close. The layout attaches itself to the
// dialog it is given, which is why its pointer isn't kept.
QDialog* makeDialog(const QString& objectName)
{
    auto* dialog = new QDialog;
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(QObject::tr("Software Update"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    new QVBoxLayout(dialog);
    return dialog;
}

QLabel* addText(QDialog* dialog, const QString& text)
{
    auto* label = new QLabel(text, dialog);
    // By default a label guesses whether its text is rich, and markup in a version from the feed
    // would then be rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    dialog->layout()->addWidget(label);
    return label;
}

// The person's answer to one window, given once: by a button, or with the
// fallback when the window goes without one (its buttons hold the last copies).
template <typename Answer>
class OnceAnswer {
public:
    OnceAnswer(std::function<void(Answer)> answer, Answer fallback)
        : m_answer(std::move(answer))
        , m_fallback(fallback)
    {
    }
    // Runs when the last button connection goes, which is when the dialog is deleted. Closing only
    // schedules that, so the fallback normally arrives later, from the event loop.
    ~OnceAnswer() { give(m_fallback); }
    void give(Answer value)
    {
        // The callback is taken out before it is called, so a second click, the destructor or a
        // call from within the callback finds nothing left to run.
        if (auto answer = std::exchange(m_answer, nullptr))
            answer(value);
    }

private:
    std::function<void(Answer)> m_answer;
    Answer m_fallback;
};

// A button that gives its answer and closes the window.
template <typename Answer>
void addAnswerButton(QDialogButtonBox* buttons, const QString& text, const QString& objectName,
                     std::shared_ptr<OnceAnswer<Answer>> answer, Answer value, QDialog* dialog)
{
    QPushButton* button = buttons->addButton(text, QDialogButtonBox::ActionRole);
    button->setObjectName(objectName);
    // With the dialog as context, the connection and its copy of the answer end with the window.
    // The callback may present another window, which closes this one; deletion is deferred, so the
    // pointer still holds for the close that follows.
    QObject::connect(button, &QPushButton::clicked, dialog, [answer, value, dialog] {
        answer->give(value);
        dialog->close();
    });
}

} // namespace

UpdateDialogs::UpdateDialogs(QObject* parent)
    : QObject(parent)
{
}

UpdateDialogs::~UpdateDialogs()
{
    // Nothing else owns an open window. Deleting it directly also gives its fallback at once, so a
    // callback can still run from inside this destructor.
    delete m_current;
}

void UpdateDialogs::present(QDialog* dialog)
{
    if (m_current)
        m_current->close();
    m_current = dialog;
    dialog->show();
    dialog->raise();
}

// Without canInstall the Install button is left out and a sentence says why; skipping and
// postponing stay possible. Empty notes leave out the notes box.
void UpdateDialogs::offer(const UpdateOffer& offer, std::function<void(OfferChoice)> choose)
{
    QDialog* dialog = makeDialog(QStringLiteral("updateOffer"));
    addText(dialog, tr("Tarnwick %1 is available. You have %2.").arg(offer.item.version, offer.currentVersion));
    if (!offer.notes.isEmpty()) {
        auto* notes = new QPlainTextEdit(dialog);
        notes->setObjectName(QStringLiteral("releaseNotes"));
        notes->setReadOnly(true);
        notes->setPlainText(offer.notes);
        dialog->layout()->addWidget(notes);
    }
    if (!offer.canInstall)
        addText(dialog, tr("This copy of Tarnwick was installed for everyone on this computer, so it can't update "
                           "itself. Update it where you installed it from."));
    auto* buttons = new QDialogButtonBox(dialog);
    // This copy ends when the function returns, leaving the buttons with the only ones. Closing
    // the window without a button then counts as "later".
    const auto answer = std::make_shared<OnceAnswer<OfferChoice>>(std::move(choose), OfferChoice::later);
    addAnswerButton(buttons, tr("Skip This Version"), QStringLiteral("skip"), answer, OfferChoice::skip, dialog);
    addAnswerButton(buttons, tr("Later"), QStringLiteral("later"), answer, OfferChoice::later, dialog);
    if (offer.canInstall)
        addAnswerButton(buttons, tr("Install"), QStringLiteral("install"), answer, OfferChoice::install, dialog);
    dialog->layout()->addWidget(buttons);
    present(dialog);
}

// The first call opens the window and later ones only move the bar. Once the window has been
// closed and deleted, m_progress is null and the next call opens a new one.
void UpdateDialogs::showProgress(qint64 received, qint64 total)
{
    if (!m_progress) {
        QDialog* dialog = makeDialog(QStringLiteral("updateProgress"));
        addText(dialog, tr("Downloading the update…"));
        m_progress = new QProgressBar(dialog);
        m_progress->setRange(0, maximumProgress);
        dialog->layout()->addWidget(m_progress);
        present(dialog);
    }
    // Multiplying comes first, as received / total in whole numbers would stay 0 until the end:
    // 3,000,000 of 12,000,000 bytes gives 250. An unknown total of zero or less shows 0 and avoids
    // the division.
    m_progress->setValue(total > 0 ? static_cast<int>(received * maximumProgress / total) : 0);
}

void UpdateDialogs::offerRelaunch(const FeedItem& item, std::function<void(bool install)> install)
{
    QDialog* dialog = makeDialog(QStringLiteral("updateReady"));
    addText(dialog, tr("Tarnwick %1 is downloaded and ready to install.").arg(item.version));
    auto* buttons = new QDialogButtonBox(dialog);
    // Closing the window counts as false, so installing takes an explicit click.
    const auto answer = std::make_shared<OnceAnswer<bool>>(std::move(install), false);
    addAnswerButton(buttons, tr("Later"), QStringLiteral("later"), answer, false, dialog);
    addAnswerButton(buttons, tr("Install and Relaunch"), QStringLiteral("installAndRelaunch"), answer, true, dialog);
    dialog->layout()->addWidget(buttons);
    present(dialog);
}

// Takes no callback, so nothing is reported when the notice is closed.
void UpdateDialogs::tell(const QString& sentence)
{
    QDialog* dialog = makeDialog(QStringLiteral("updateNotice"));
    addText(dialog, sentence)->setObjectName(QStringLiteral("notice"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::close);
    dialog->layout()->addWidget(buttons);
    present(dialog);
}

} // namespace tarnwick::updater
