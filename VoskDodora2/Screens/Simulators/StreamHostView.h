#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace vosk {

class WebRTCStreamClient;

// One place that shows a stream client's one live view: registered with the
// client under a token of its own, it asks for the view again when it joins
// a window or its window comes to the front, and leaves when it goes. Where
// another host holds the view, it shows the client's hand-off picture.
// GUI thread.
class StreamHostView final : public QWidget {
    Q_OBJECT

public:
    explicit StreamHostView(QWidget* parent = nullptr);
    ~StreamHostView() override;

    void setClient(WebRTCStreamClient* client);
    const QUuid& token() const { return m_token; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followFrontWindow();

    QPointer<WebRTCStreamClient> m_client;
    QUuid m_token = QUuid::createUuid();
    QMetaObject::Connection m_frontWindow;
    QMetaObject::Connection m_picture;
};

} // namespace vosk
