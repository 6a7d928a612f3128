#pragma once

#include <QWidget>

namespace vosk {

// A widget laid out by its layout, whose size hint is the layout's own: its
// parts' hints stacked. A plain widget's hint is the height its layout needs
// at the hint's width, which lays every word-wrapped text inside out again
// at that width; the layouts of the transcript give their rows the height
// for the width they give, and read of a hint only its width. The hint's
// height is that of its parts as shown.
class StackedHintWidget : public QWidget {
    Q_OBJECT

public:
    explicit StackedHintWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace vosk
