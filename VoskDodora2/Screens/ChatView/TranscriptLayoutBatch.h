#pragma once

#include <QPointer>

class QLayout;

namespace vosk {

// Holds the transcript column's layout while several rows change widgets,
// and lays it out once when the batch ends. Qt lays a visible parent's
// layout out again at once whenever one of its children is shown, so that
// showing ten rows would lay every row of a long transcript out ten times.
// A batch holds nothing until asked, so that one that changed nothing
// leaves the layout to its usual, later pass; one made while another holds
// the layout leaves the pass to that one. GUI thread only.
class TranscriptLayoutBatch {
public:
    explicit TranscriptLayoutBatch(QLayout* layout);
    ~TranscriptLayoutBatch();

    TranscriptLayoutBatch(const TranscriptLayoutBatch&) = delete;
    TranscriptLayoutBatch& operator=(const TranscriptLayoutBatch&) = delete;

    // From now until the batch ends, shown widgets wait for its one pass.
    void hold();

private:
    QPointer<QLayout> m_layout;
    bool m_holds = false;
};

} // namespace vosk
