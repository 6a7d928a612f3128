#pragma once

#include "Screens/Repositories/BranchRowActions.h"

#include <QWidget>

#include <functional>

namespace vosk {

class BorderedCapsuleButton;
class SmallProgressIndicator;

// A branch row's Publish, Pull or Push button: small and capsule shaped.
// While its action runs for the row, its title gives way to a small spinner
// over the capsule's centre, named "<title> in progress".
class BranchActionButton final : public QWidget {
    Q_OBJECT

public:
    BranchActionButton(BranchRowActions::Action action, std::function<void()> start, QWidget* parent = nullptr);

    BranchRowActions::Action action() const { return m_action; }
    BorderedCapsuleButton* button() const { return m_button; }
    SmallProgressIndicator* spinner() const { return m_spinner; }
    bool isRunning() const;
    void setRunning(bool running);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    BranchRowActions::Action m_action;
    BorderedCapsuleButton* m_button;
    SmallProgressIndicator* m_spinner;
};

} // namespace vosk
