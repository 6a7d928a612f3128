#pragma once

#include "Updater/UpdateUserInterface.h"

#include <QObject>
#include <QPointer>

class QDialog;
class QProgressBar;

namespace tarnwick::updater {

// The updater's windows: the offer with its release notes, the download's
// progress, "Install and Relaunch" and plain notices. Every text from the
// feed is shown as plain text. One window at a time: a new one closes the
// last. Main thread.
class UpdateDialogs : public QObject, public UpdateUserInterface {
    Q_OBJECT

public:
    explicit UpdateDialogs(QObject* parent = nullptr);
    ~UpdateDialogs() override;

    void offer(const UpdateOffer& offer, std::function<void(OfferChoice)> choose) override;
    void showProgress(qint64 received, qint64 total) override;
    void offerRelaunch(const FeedItem& item, std::function<void(bool install)> install) override;
    void tell(const QString& sentence) override;

private:
    // Shows the window in place of the one before.
    void present(QDialog* dialog);

    QPointer<QDialog> m_current;
    QPointer<QProgressBar> m_progress;
};

} // namespace tarnwick::updater
