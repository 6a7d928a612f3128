#pragma once

#include <QWidget>

#include <optional>

class QListWidget;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class DashedArrow;
class HomeAllowanceButton;
class HomeAllowanceNote;
class HomeGreetingBottle;
class HomeGreetingCover;
class HomeGreetingView;

// The stand-in window's home: the greeting with the mascot's bottle and the
// allowance line above the person's projects, and a dashed arrow while there
// is no project. Main thread.
class HomeProjectList : public QWidget {
    Q_OBJECT

public:
    explicit HomeProjectList(duzudevi::ProjectsManager& projects, QWidget* parent = nullptr);

    // The project shown as chosen; none while none is.
    std::optional<QString> selectedProjectID() const;
    // Chooses the project in the list; none, or a project not listed, chooses none.
    void selectProject(const std::optional<QString>& projectID);

    HomeGreetingView* greetingView() const { return m_greetingView; }
    HomeGreetingBottle* greetingBottle() const { return m_greetingBottle; }
    HomeAllowanceNote* allowanceNote() const { return m_allowanceNote; }
    HomeAllowanceButton* allowanceButton() const { return m_allowanceButton; }
    DashedArrow* arrow() const { return m_arrow; }

signals:
    void selectedProjectChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeGreetingArea();
    void showArrowWhileEmpty();
    void reloadProjects();

    duzudevi::ProjectsManager& m_projects;
    QListWidget* m_list;
    HomeGreetingCover* m_cover;
    HomeAllowanceNote* m_allowanceNote;
    HomeGreetingView* m_greetingView = nullptr;
    HomeGreetingBottle* m_greetingBottle = nullptr;
    DashedArrow* m_arrow;
    HomeAllowanceButton* m_allowanceButton;
};

} // namespace vosk
