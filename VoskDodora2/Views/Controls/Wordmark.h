#pragma once

#include "Views/Style/TextStyles.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace vosk {

// The product's name as its mark, on one line in one text style: "Tarn" in
// a light weight and "wick" in bold, then the words that follow it in the
// place it stands (each in its own weight). Read as one heading.
class Wordmark final : public QWidget {
    Q_OBJECT

public:
    struct Run {
        QString text;
        QFont::Weight weight;
    };

    Wordmark(TextStyle style, const std::vector<Run>& following, QWidget* parent = nullptr);

    const std::vector<QLabel*>& runs() const { return m_runs; }
    // All the runs together, as the mark reads.
    QString text() const;

private:
    void addRun(const Run& run, TextStyle style);

    std::vector<QLabel*> m_runs;
};

} // namespace vosk
