/*
 * Opens the real dialogs and drives them through their widgets: a test calls a dialog method with
 * a callback that collects answers, finds the window by object name, clicks or closes it, and
 * compares the collected answers. Dialogs are deleted later, not at once, so the tests flush the
 * deferred deletions themselves before they check the answers or the windows that remain.
 */
#include "Dialogs/UpdateDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace tarnwick::updater {
namespace {

// Looks among visible top-level windows only, so a dialog that is hidden but not yet deleted
// doesn't count. Returns null when there is none, which the tests also use to show that a window
// has gone.
QDialog* shown(const QString& objectName)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == objectName && window->isVisible())
            return qobject_cast<QDialog*>(window);
    return nullptr;
}

// The notes hold markup and a line break, so a dialog that rendered them as rich text would show
// something other than the exact string.
UpdateOffer offerOf(bool canInstall)
{
    FeedItem item;
    item.version = QStringLiteral("0.2.0");
    return {item, QStringLiteral("0.1.0"), QStringLiteral("<a href=\"x\">link</a>\nline two"), canInstall};
}

// Goes through all three buttons with one UpdateDialogs object, so each round also shows that a
// new offer can open after the last was answered.
TEST(UpdateDialogsTest, TheOfferShowsItsNotesAsPlainTextAndAnswersOnce)
{
    UpdateDialogs dialogs;
    const std::vector<std::pair<const char*, OfferChoice>> buttons{
        {"skip", OfferChoice::skip}, {"later", OfferChoice::later}, {"install", OfferChoice::install}};
    for (const auto& [button, choice] : buttons) {
        QList<OfferChoice> answers;
        dialogs.offer(offerOf(true), [&](OfferChoice answer) { answers.append(answer); });
        QDialog* dialog = shown(QStringLiteral("updateOffer"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("releaseNotes"))->toPlainText(),
                  "<a href=\"x\">link</a>\nline two");
        EXPECT_EQ(dialog->findChild<QLabel*>()->textFormat(), Qt::PlainText);
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Comparing the whole list catches a second answer, such as one sent while the dialog is
        // being deleted.
        EXPECT_EQ(answers, QList<OfferChoice>{choice}) << button;
    }
}

TEST(UpdateDialogsTest, AnOfferThatCannotInstallOnlyAnnouncesAndClosingMeansLater)
{
    UpdateDialogs dialogs;
    QList<OfferChoice> answers;
    dialogs.offer(offerOf(false), [&](OfferChoice answer) { answers.append(answer); });
    QDialog* dialog = shown(QStringLiteral("updateOffer"));
    ASSERT_NE(dialog, nullptr);
    // The button is absent, not merely disabled.
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("install")), nullptr);
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.join(' ').contains("can't update itself")) << texts.join('|').toStdString();
    // Closing the window without a choice must still answer, or the caller would wait for ever.
    dialog->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(answers, QList<OfferChoice>{OfferChoice::later});
}

TEST(UpdateDialogsTest, ProgressThenInstallAndRelaunch)
{
    UpdateDialogs dialogs;
    dialogs.showProgress(250, 1000);
    QDialog* progress = shown(QStringLiteral("updateProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->findChild<QProgressBar*>()->value(), 250);

    QList<bool> answers;
    FeedItem item;
    item.version = QStringLiteral("0.2.0");
    dialogs.offerRelaunch(item, [&](bool install) { answers.append(install); });
    QDialog* ready = shown(QStringLiteral("updateReady"));
    ASSERT_NE(ready, nullptr);
    // The progress window is only due for deletion when the next dialog opens; this carries it out
    // before the check that it's gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown(QStringLiteral("updateProgress")), nullptr) << "one window at a time";
    QPushButton* relaunch = ready->findChild<QPushButton*>(QStringLiteral("installAndRelaunch"));
    ASSERT_NE(relaunch, nullptr);
    EXPECT_EQ(relaunch->text(), "Install and Relaunch");
    relaunch->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(answers, QList<bool>{true});
}

} // namespace
} // namespace tarnwick::updater
