/*
 * Declares a small handle widget that reaches its owner through two callbacks, both of which may
 * be left unset.
 */
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace tamso {

// The drag handle: a click copies, a drag carries the todo's payload.
class TodoDragHandle : public QWidget {
    Q_OBJECT
public:
    TodoDragHandle(QWidget* parent);
    std::function<void()> onClick;
    // Asked when a drag begins, not before, so the text is current; an empty text starts no drag.
    std::function<QString()> dragText;
    void setInteractive(bool interactive);
    void setSymbolFontSize(qreal pixelSize) { m_pixelSize = pixelSize; }
    QSize sizeHint() const override { return {22, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_interactive = true;
    qreal m_pixelSize = 12;
    // Set from an accepted press until the release or the start of a drag.
    std::optional<QPoint> m_pressPosition;
};

} // namespace tamso
