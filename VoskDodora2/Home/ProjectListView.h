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
struct ProjectDeepLink;

// The home screen of one window: the greeting with the mascot's bottle and
// the allowance line above the person's projects, the project a link or a
// notification asks for selected, and a dashed arrow while there is no
// project. Main thread.
class ProjectListView : public QWidget {
    Q_OBJECT

public:
    ProjectListView(duzudevi::ProjectsManager& projects, QString sceneID, QWidget* parent = nullptr);

    const QString& sceneID() const { return m_sceneID; }
    // Whether the window shows the welcome screen: while nobody is signed in.
    bool showsWelcome() const { return m_showsWelcome; }
    // The project shown as chosen; none while none is.
    std::optional<QString> selectedProjectID() const;

    HomeGreetingView* greetingView() const { return m_greetingView; }
    HomeGreetingBottle* greetingBottle() const { return m_greetingBottle; }
    HomeAllowanceNote* allowanceNote() const { return m_allowanceNote; }
    HomeAllowanceButton* allowanceButton() const { return m_allowanceButton; }
    DashedArrow* arrow() const { return m_arrow; }

signals:
    void showsWelcomeChanged(bool showsWelcome);
    void selectedProjectChanged();
    // A link or a notification tap for this window names a chat to show.
    void chatRequested(const QString& chatID);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followAccount();
    QWidget* makeGreetingArea();
    void showArrowWhileEmpty();

    void reloadProjects();
    void actOnPendingLink();
    void open(const ProjectDeepLink& link);

    duzudevi::ProjectsManager& m_projects;
    QString m_sceneID;
    QListWidget* m_list;
    HomeGreetingCover* m_cover;
    HomeAllowanceNote* m_allowanceNote;
    HomeGreetingView* m_greetingView = nullptr;
    HomeGreetingBottle* m_greetingBottle = nullptr;
    DashedArrow* m_arrow;
    HomeAllowanceButton* m_allowanceButton;
    bool m_showsWelcome;
};

} // namespace vosk
