#pragma once

#include <QPixmap>
#include <QWidget>

namespace vosk {

// What the model picker shows while it moves between its levels: pictures
// of the leaving and the arriving level, sliding and fading by the
// transition's progress. Pictures rather than the live levels, since a
// scroll area does not fade with its page under an opacity effect.
class ModelPickerTransitionLayer final : public QWidget {
    Q_OBJECT

public:
    explicit ModelPickerTransitionLayer(QWidget* parent = nullptr);

    // forward: into a page, the old level leaving to the leading edge; else
    // back to the root list, the old level leaving to the trailing edge.
    void start(QPixmap outgoing, QPixmap incoming, bool forward);
    // From 0 (the old level in place) to 1 (the new one in place); a spring
    // may pass 1 a little.
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_outgoing;
    QPixmap m_incoming;
    bool m_forward = true;
    double m_progress = 0;
};

} // namespace vosk
