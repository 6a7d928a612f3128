#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vosk {

// The full-screen request of one view that shows content full screen: while
// the view is shown and the request active, the app-wide flag is on. The
// request is written when the view is first shown and at every change of
// isActive, and ended when the view is hidden or goes away.
class FullScreenSystemRequest final : public QObject {
    Q_OBJECT

public:
    explicit FullScreenSystemRequest(QWidget* content);
    ~FullScreenSystemRequest() override;

    bool isActive() const;
    void setActive(bool isActive);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write();

    QPointer<QWidget> m_content;
    const quint64 m_requestID;
    bool m_isActive = false;
};

} // namespace vosk
