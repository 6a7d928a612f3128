#pragma once

#include "Screens/ModelPicker/ModelPickerMenuViews.h"

#include <QList>
#include <QWidget>

namespace vosk::testing {

// Stands in for the model picker panel: keeps what the menu gave it and
// what it heard since.
class RecordingPanel final : public QWidget {
    Q_OBJECT

public:
    RecordingPanel(QString chatID, ModelPickerPanelActions actions, bool isSigningInToVosk)
        : chatID(std::move(chatID))
        , actions(std::move(actions))
        , isSigningInToVosk(isSigningInToVosk)
    {
        setFixedSize(320, 200);
    }

    QString chatID;
    ModelPickerPanelActions actions;
    bool isSigningInToVosk;
    QList<bool> heardSigningIn;

signals:
    // What the real panel sends once a pick was made.
    void dismissRequested();

public slots:
    void setSigningInToVosk(bool signingIn)
    {
        isSigningInToVosk = signingIn;
        heardSigningIn.append(signingIn);
    }
};

} // namespace vosk::testing
