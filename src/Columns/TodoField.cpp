#include "Columns/TodoField.h"

#include "Columns/ColumnText.h"

#include <QKeyEvent>

namespace tamso {

TodoField::TodoField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setFont(boardFont(12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setAutoFillBackground(false);
    // A drop over the field is the row's or the column's (a window is assigned, a todo moved), never
    // text typed into the field.
    setAcceptDrops(false);
}

TodoField::~TodoField()
{
    disconnectReports();
}

void TodoField::disconnectReports()
{
    onReturn = nullptr;
    onEscape = nullptr;
    onFocusLost = nullptr;
    onFocusGained = nullptr;
}

void TodoField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto report = onReturn)
            report();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && onEscape) {
        auto report = onEscape;
        report();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TodoField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (auto report = onFocusGained)
        report();
}

void TodoField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (the field's own menu, a context menu) hands the focus back when it closes.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (auto report = onFocusLost)
        report();
}

} // namespace tamso
