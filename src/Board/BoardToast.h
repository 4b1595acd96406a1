#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPropertyAnimation;

namespace tamso {

// The store's transient message in a dark capsule floating above the bottom edge. It takes no
// clicks, so the board beneath stays usable; it fades and slides in and out.
class BoardToast : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal presence READ presence WRITE setPresence)

public:
    static constexpr int bottomGap = 24;
    static constexpr int shadowMargin = 18; // room for the shadow around the capsule

    BoardToast(int fadeMilliseconds, QWidget* parent = nullptr);

    // Absent hides the toast; an empty text still shows the capsule.
    void setMessage(const std::optional<QString>& message);
    const std::optional<QString>& message() const { return m_message; }
    // The text painted: the message, or while fading out the last one.
    const QString& shownText() const { return m_shownText; }

    // 0 gone, 1 fully in place; drives the fade and the slide.
    qreal presence() const { return m_presence; }
    void setPresence(qreal presence);
    QPropertyAnimation* animation() const { return m_animation; }

    // Places the toast at the bottom centre of `area` (its parent's rectangle).
    void place(const QRect& area);
    // The capsule's rectangle in the toast's coordinates.
    QRectF capsuleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_message;
    QString m_shownText;
    qreal m_presence = 0;
    QRect m_area;
    QPropertyAnimation* m_animation;
};

} // namespace tamso
