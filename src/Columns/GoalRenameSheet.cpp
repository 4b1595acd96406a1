/*
 * Edits a goal's name while the column holds the draft and decides what happens to it. Typing
 * sends the text to the column, Return and Save both ask it to commit, and Cancel and dismissal
 * ask it to close the sheet with different arguments. Text and draft come in through setCopy and
 * setDraft, which the constructor does not call.
 */
#include "Columns/GoalRenameSheet.h"

#include "Columns/ColumnText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamso {

GoalRenameSheet::GoalRenameSheet(GoalColumn* column) : QDialog(column), m_column(column)
{
    setObjectName(QStringLiteral("renameSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(390);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(18);
    m_title = new QLabel(this);
    m_title->setFont(boardFont(17, QFont::Bold));
    layout->addWidget(m_title);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("renameField"));
    layout->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("renameCancel"));
    // Buttons in a dialog are auto-default unless told otherwise, and Return in the field would
    // then click one of them besides firing returnPressed.
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("renameSave"));
    m_save->setAutoDefault(false);
    // The prominent button, tinted black.
    QPalette palette = m_save->palette();
    palette.setColor(QPalette::Button, QColor(0x1C, 0x1C, 0x1E));
    palette.setColor(QPalette::ButtonText, Qt::white);
    // Has to follow the two calls above: setColor without a group sets every group, the disabled
    // one included.
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0xD1, 0xD1, 0xD6));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8E, 0x8E, 0x93));
    m_save->setPalette(palette);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // textEdited fires for the user's edits but not for setText, so setDraft does not echo back
    // into the column.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_column->setRenameDraft(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_column->commitGoalRename(); });
    connect(m_save, &QPushButton::clicked, this, [this] { m_column->commitGoalRename(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_column->closeRenameSheet(true); });
    // Dismissed by the platform (Escape, the window closing): the draft keeps its text.
    connect(this, &QDialog::rejected, this, [this] {
        // A rejection that arrives when the column is no longer renaming is ignored, so the sheet
        // is not closed twice.
        if (m_column->isRenaming())
            m_column->closeRenameSheet(false);
    });
}

void GoalRenameSheet::setCopy(const TamsoCopy& copy)
{
    m_title->setText(copy.renameGoalTitle());
    setWindowTitle(copy.renameGoalTitle());
    m_field->setPlaceholderText(copy.goalNamePlaceholder());
    m_field->setAccessibleName(copy.goalNamePlaceholder());
    m_cancel->setText(copy.cancel());
    m_save->setText(copy.save());
}

void GoalRenameSheet::setDraft(const QString& draft)
{
    // setText would move the cursor to the end, which would disturb typing in the middle of a
    // name.
    if (m_field->text() != draft)
        m_field->setText(draft);
    // A draft of spaces alone counts as empty and disables Save; the field keeps the spaces as
    // typed.
    m_save->setEnabled(!draft.trimmed().isEmpty());
}

} // namespace tamso
