#pragma once

#include "Core/Publishing/PublishStepRows.h"

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace vosk {

class PublishModel;

// The steps of the model's running publish, one row each: a spinner at the
// running step, a green check at the steps done and an empty circle at
// those to come. It follows the model's phase and its going live. Main
// thread.
class PublishSteps final : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconColumnWidth = 22;
    static constexpr int minimumWidth = 236;

    explicit PublishSteps(PublishModel& model, QWidget* parent = nullptr);

    // What the rows show now.
    const std::vector<PublishStepRows::Row>& rows() const { return m_rows; }
    QLabel* rowTitle(std::size_t index) const;
    QWidget* rowIcon(std::size_t index) const;

private:
    void refresh();
    void rebuild();

    PublishModel& m_model;
    QVBoxLayout* m_column;
    std::vector<PublishStepRows::Row> m_rows;
    std::vector<QLabel*> m_titles;
    std::vector<QWidget*> m_icons;
};

} // namespace vosk
