#pragma once

#include "Columns/GoalColumn.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamso {

// The sheet that renames a goal; window-modal, opened with open().
class GoalRenameSheet : public QDialog {
    Q_OBJECT
public:
    explicit GoalRenameSheet(GoalColumn* column);
    void setCopy(const TamsoCopy& copy);
    void setDraft(const QString& draft); // keeps the cursor when the text is already there

    QLineEdit* field() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* titleLabel() const { return m_title; }

private:
    GoalColumn* m_column;
    QLabel* m_title = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tamso
