#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace vosk {

class PublishModel;

// Tells its owner whether a repository's site is live (its publish model
// has a link): once when it starts watching and again whenever that answer
// changes. Watches one model for its whole life; another model takes
// another observer. Main thread only.
class BrowserSiteLiveObserver final : public QObject {
    Q_OBJECT

public:
    using Change = std::function<void(bool isLive)>;

    BrowserSiteLiveObserver(PublishModel& model, Change onChange, QObject* parent = nullptr);

    PublishModel* model() const { return m_model; }

private:
    void linkChanged();

    QPointer<PublishModel> m_model;
    Change m_onChange;
    bool m_isLive = false;
};

} // namespace vosk
