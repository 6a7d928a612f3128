#pragma once

#include "Screens/Sidebar/ThreadListEdge.h"

#include <QPointer>
#include <QWidget>

namespace vosk {

class HomeGreetingCover;

// The band of window background over the top of the thread list that ends
// in a soft gradient, so rows fade out as they rise under the greeting. Its
// heights follow the greeting cover's progress. It only draws: the list
// keeps the rows under the solid band from taking clicks.
class ThreadListTopFade final : public QWidget {
    Q_OBJECT

public:
    ThreadListTopFade(HomeGreetingCover& cover, ThreadListEdge edge, QWidget* parent = nullptr);

    void setEdge(ThreadListEdge edge);
    const ThreadListEdge& edge() const { return m_edge; }
    // The band and gradient heights at the cover's current progress.
    ThreadListEdge::Fade currentFade() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<HomeGreetingCover> m_cover;
    ThreadListEdge m_edge;
};

} // namespace vosk
