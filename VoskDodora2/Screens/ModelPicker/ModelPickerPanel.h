#pragma once

#include "Screens/ModelPicker/ModelPickerHeading.h"
#include "Screens/ModelPicker/ModelPickerPanelActions.h"
#include "Screens/ModelPicker/ModelPickerRow.h"
#include "Screens/ModelPicker/ModelPickerSnapshot.h"
#include "Screens/ModelPicker/ModelPickerStores.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vosk {

class AnimatedHeight;
class ModelPickerPage;
class ModelPickerRootList;
class ModelPickerTransitionLayer;
class SpringAnimation;

// The content of the composer's model popover for one chat: a root list of
// headings and, for each heading, a page of models with a back button. The
// level on screen slides and fades on a spring, and the panel's height
// follows it on the same spring. It only reports a choice; its owner (the
// model menu) carries it out and closes the popover on dismissRequested.
class ModelPickerPanel final : public QWidget {
    Q_OBJECT

public:
    ModelPickerPanel(QString chatID, ModelPickerPanelActions actions, bool isSigningInToVosk,
                     ModelPickerStores stores = ModelPickerStores::shared(), QWidget* parent = nullptr);
    ~ModelPickerPanel() override;

    const QString& chatID() const { return m_chatID; }
    bool isSigningInToVosk() const { return m_isSigningInToVosk; }

    // The heading whose page is on screen; none for the root list.
    std::optional<ModelPickerHeading> page() const { return m_page; }
    // Moves to a heading's page, or back to the root list.
    void showPage(std::optional<ModelPickerHeading> page);
    // The height the panel is arriving at.
    int panelHeight() const;

    const ModelPickerSnapshot& snapshot() const { return m_snapshot; }
    ModelPickerRootList* rootList() const;
    ModelPickerPage* currentPage() const;
    AnimatedHeight* frame() const { return m_frame; }

public slots:
    // The owner's backend sign-in under way; it disables the sign-in rows.
    // A slot, as the model menu that owns the panel tells it by name.
    void setSigningInToVosk(bool isSigningIn);

signals:
    // A choice was made: the owner closes the popover.
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshLevel(QWidget* level);
    void updateHeight(bool animated);
    void runOpeningWork();
    QWidget* makeLevel(std::optional<ModelPickerHeading> page);
    void layOutLevels();
    void endTransition();
    // The level laid out at the panel's width and that height, as a picture.
    QPixmap picture(QWidget* level, int height);
    void choose(duzudevi::AIProvider provider, const QString& id);
    void perform(ModelPickerAction action);

    QString m_chatID;
    ModelPickerPanelActions m_actions;
    ModelPickerStores m_stores;
    bool m_isSigningInToVosk;
    bool m_isVoskSignedIn;
    bool m_hasOpened = false;
    std::optional<ModelPickerHeading> m_page;
    int m_rootHeight;
    QHash<ModelPickerHeading, int> m_pageHeights;
    ModelPickerSnapshot m_snapshot;

    AnimatedHeight* m_frame = nullptr;
    QWidget* m_levels = nullptr;
    QPointer<QWidget> m_current;
    // Over the levels while they move.
    QPointer<ModelPickerTransitionLayer> m_layer;
    QPointer<SpringAnimation> m_transition;
};

} // namespace vosk
