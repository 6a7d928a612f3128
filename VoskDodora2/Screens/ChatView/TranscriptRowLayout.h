#pragma once

#include <QVBoxLayout>

#include <vector>

namespace vosk {

// The column of one transcript row, remembering its heights for each width
// it was asked at until something in the row changes. Every layout pass of
// the transcript asks each row at more than one width (its size hint's and
// its own), Qt's box layout keeps only the last, and word-wrapped text lays
// itself out again at each ask: a growing answer would have every shown row
// measured again at each of its steps. GUI thread only.
class TranscriptRowLayout final : public QVBoxLayout {
public:
    explicit TranscriptRowLayout(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void invalidate() override;

private:
    struct Heights {
        int width = 0;
        int height = 0;
        int minimum = 0;
    };

    const Heights& heightsAt(int width) const;

    mutable std::vector<Heights> m_heights;
};

} // namespace vosk
