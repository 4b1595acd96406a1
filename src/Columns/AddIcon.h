#pragma once

#include <QRectF>
#include <QSize>
#include <QWidget>

class QPainter;

namespace tamso {

// The compound "add" icons: a base symbol with a small plus badge at its bottom-trailing corner.
// They have no size of their own; callers frame them (24 x 24 as a button label, 22 x 22 as an accessory).
enum class AddIconKind { todo, window };
void paintAddIcon(QPainter& painter, const QRectF& frame, AddIconKind kind);

class AddIcon : public QWidget {
    Q_OBJECT
public:
    AddIcon(AddIconKind kind, const QSize& frame, QWidget* parent = nullptr);
    AddIconKind kind() const { return m_kind; }
    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AddIconKind m_kind;
    QSize m_frame;
};

} // namespace tamso
