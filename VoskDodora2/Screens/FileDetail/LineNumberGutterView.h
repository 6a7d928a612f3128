#pragma once

#include <QWidget>

namespace vosk {

class LineNumberedTextView;

// The strip left of the code that draws the numbers of the shown lines,
// right-aligned, in the text's font and a tertiary colour. It takes no
// input. GUI thread only.
class LineNumberGutterView final : public QWidget {
    Q_OBJECT

public:
    explicit LineNumberGutterView(LineNumberedTextView* textView);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineNumberedTextView* m_textView;
};

} // namespace vosk
