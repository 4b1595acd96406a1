#pragma once

#include "Columns/TodoRowStyle.h"

#include <QColor>
#include <QWidget>

namespace tamso {

class SymbolButton;
class TodoField;

// The row after the todos while a new todo is typed: a circle, the field and a close button.
class TodoAddRow : public QWidget {
    Q_OBJECT
public:
    TodoAddRow(TodoRowKind kind, QWidget* parent);
    void setAccent(const QColor& accent);
    void setCopy(const TamsoCopy& copy);
    TodoField* field() const { return m_field; }
    SymbolButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TodoRowKind m_kind;
    QColor m_accent;
    TodoField* m_field = nullptr;
    SymbolButton* m_close = nullptr;
};

} // namespace tamso
