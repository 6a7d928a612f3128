#pragma once

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QVariantAnimation>

namespace vosk {

// The title of a workspace without a project: the chat's title in the
// headline font on one line, shrinking down to 0.72 of its size to fit
// before it is cut short. A new title fades in as the old one fades out, on
// the workspace's spring; under reduced motion it shows at once. Plain
// text. Main thread.
class WorkspaceLoneChatTitle final : public QLabel {
    Q_OBJECT

public:
    static constexpr double minimumScale = 0.72;
    static constexpr double fadeSpringResponse = 0.35;
    static constexpr double fadeSpringDamping = 0.85;

    // The scale at which text of the width fits the room: 1 when it fits,
    // never below the minimum.
    static double fittingScale(double textWidth, double room);

    explicit WorkspaceLoneChatTitle(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    // The share of the headline size the title is drawn at now.
    double scale() const { return m_scale; }
    // How far the new title has faded in (0 to 1); 1 once no fade runs.
    double fadeProgress() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fit();
    void fadeFrom(const QString& shownText, const QFont& shownFont);

    QString m_title;
    double m_scale = 1;
    // The text and font drawn before, while the new title fades in over them.
    QString m_leavingText;
    QFont m_leavingFont;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace vosk
