#pragma once

#include <QAbstractButton>

namespace vosk {

class ProminentButtonSpinner;

// The commit sheet's Commit button: "Commit" on a capsule of the flavour's
// accent (white in the dark scheme and black in the light one where the
// flavour has none), a spinner in its place while committing. It is fully
// opaque while it can commit or commits, at 40 % otherwise.
class CommitButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double dimmedOpacity = 0.4;

    explicit CommitButton(QWidget* parent = nullptr);

    // Enables it (or not) and sets its look.
    void setState(bool canCommit, bool isCommitting, bool isLocked);
    double opacity() const { return m_opacity; }
    QColor fillColor() const;
    QColor labelColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ProminentButtonSpinner* m_spinner;
    double m_opacity = dimmedOpacity;
};

} // namespace vosk
