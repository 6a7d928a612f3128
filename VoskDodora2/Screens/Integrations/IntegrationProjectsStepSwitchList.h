#pragma once

#include "Screens/Integrations/IntegrationProjectsStepState.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QScrollArea;

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

class IntegrationProjectsStepSwitchRow;
class ProjectIconStore;

// The projects step's switches, one row a project, all rows of one height,
// inside the step's scroll area. However many projects there are, only the
// rows near the scroll area's viewport have a widget; the widgets are bound
// to other projects as the page scrolls, and a redraw binds only those.
class IntegrationProjectsStepSwitchList final : public QWidget {
    Q_OBJECT

public:
    // How far above and below the viewport rows still have a widget.
    static constexpr int rowMargin = 240;

    IntegrationProjectsStepSwitchList(QScrollArea* scroll, ProjectIconStore& icons, QWidget* parent = nullptr);

    // The rows in the order shown, each with the project it shows.
    void setRows(std::vector<IntegrationProjectsStepState::Row> rows,
                 std::vector<std::shared_ptr<duzudevi::ProjectModel>> projects);

    // The switch of the project's row while the row has a widget.
    QCheckBox* projectSwitch(const QString& projectID) const;
    // The switches of the rows that have widgets, in the order shown.
    QList<QCheckBox*> switches() const;

    QSize sizeHint() const override;

signals:
    void switchFlipped(QString projectID, bool isOn);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the rows near the viewport a widget in their place, and takes it
    // from the rows that left.
    void placeRows();
    std::pair<std::size_t, std::size_t> rowsNearViewport() const;
    IntegrationProjectsStepSwitchRow* acquire();
    void release(IntegrationProjectsStepSwitchRow* row);
    void measureRowHeight();
    void chainTabOrder();

    QPointer<QWidget> m_viewport;
    ProjectIconStore& m_icons;
    int m_rowHeight = 0;
    std::vector<IntegrationProjectsStepState::Row> m_rows;
    std::vector<std::shared_ptr<duzudevi::ProjectModel>> m_projects;
    // The rows with a widget, by their index in m_rows.
    std::map<std::size_t, IntegrationProjectsStepSwitchRow*> m_live;
    std::vector<IntegrationProjectsStepSwitchRow*> m_spare;
};

} // namespace vosk
