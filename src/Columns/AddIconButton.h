#pragma once

#include "Columns/AddIcon.h"

#include <QAbstractButton>
#include <QSize>

namespace tamso {

// A plain button labelled with an add icon (the add-todo buttons).
class AddIconButton : public QAbstractButton {
    Q_OBJECT
public:
    AddIconButton(AddIconKind kind, const QSize& frame, QWidget* parent = nullptr);
    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AddIconKind m_kind;
    QSize m_frame;
};

} // namespace tamso
