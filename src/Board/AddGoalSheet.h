#pragma once

#include <QAbstractButton>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace tamso {

class BoardButton;

// The small window-modal form that creates a goal from one sentence. It keeps no state: the text
// is the board screen's, handed in with setTitleText() and reported through onTitleEdited.
class AddGoalSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 390;

    explicit AddGoalSheet(QWidget* parent = nullptr);

    struct Texts {
        QString title, prompt, placeholder, cancel, create;
    };
    void setTexts(const Texts& texts);
    // Shows the screen's text; the Create button follows it.
    void setTitleText(const QString& text);

    std::function<void(const QString&)> onTitleEdited;
    std::function<void()> onCancel;
    // Create and Return in the field (Return also when the field is blank).
    std::function<void()> onSubmit;
    // Escape or closing the window: the text stays for the next opening.
    std::function<void()> onDismiss;

    QLineEdit* field() const { return m_field; }
    BoardButton* cancelButton() const { return m_cancel; }
    BoardButton* createButton() const { return m_create; }

    void reject() override;

private:
    void updateCreateButton();

    QLabel* m_title;
    QLabel* m_prompt;
    QLineEdit* m_field;
    BoardButton* m_cancel;
    BoardButton* m_create;
};

// The dashed "Add goal" card after the last goal column.
class AddGoalTile : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr QSize tileSize{250, 150};

    explicit AddGoalTile(QWidget* parent = nullptr);
    QSize sizeHint() const override { return tileSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tamso
