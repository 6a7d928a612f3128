#pragma once

#include "Screens/ModelPicker/ModelPickerHeading.h"
#include "Screens/ModelPicker/ModelPickerRow.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QScrollArea;
class QToolButton;

namespace vosk {

// One heading's page of the model picker: a header with the heading's title
// and a back button, and the page's rows in a scroll area below it.
class ModelPickerPage final : public QWidget {
    Q_OBJECT

public:
    explicit ModelPickerPage(ModelPickerHeading heading, QWidget* parent = nullptr);

    ModelPickerHeading heading() const { return m_heading; }

    // Builds the rows anew when they differ from the shown ones, keeping the
    // scroll position.
    void setRows(std::vector<ModelPickerRow> rows, int bottomSpace);
    const std::vector<ModelPickerRow>& rows() const { return m_rows; }

    // The page's whole height at that width, header included.
    int measuredHeight(int width) const;

    // The model row of that identity, if the page shows it.
    QWidget* modelRow(const QString& identity) const;
    // Scrolls, without animation, so that the row is centred; nothing
    // moves when the page does not show it.
    void scrollToRow(const QString& identity);

    QScrollArea* scrollArea() const { return m_scrollArea; }
    QToolButton* backButton() const { return m_backButton; }

signals:
    void backRequested();
    void modelChosen(duzudevi::AIProvider provider, const QString& id);
    void actionChosen(ModelPickerAction action);

private:
    QWidget* makeContent();

    ModelPickerHeading m_heading;
    std::vector<ModelPickerRow> m_rows;
    int m_bottomSpace = 8;
    QToolButton* m_backButton = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QPointer<QWidget> m_content;
};

} // namespace vosk
