#pragma once

#include "Model/BoardValues.h"
#include "Model/TamsoCopy.h"
#include "Model/WindowItem.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamso {

class WindowSelectionSheetRow;

// What the board hands the sheet at each redraw while it is open.
struct WindowSelectionSheetValues {
    Goal goal; // the goal the windows are to join
    QList<Goal> goals; // all goals, for the titles of the windows' current goals
    QList<WindowItem> windows; // every discovered window, store order, not narrowed by the board's search
    QHash<quint32, QImage> previews;
    TamsoCopy copy{AppLanguage::english};
    // Hands a validated selection over; true when it was carried out (then the sheet closes).
    std::function<bool(const QSet<quint32>&)> onConfirm;
    // The icon of the running application with that process identifier, if any; may be empty.
    std::function<std::optional<QImage>(qint32)> applicationIcon;
};

// Moves several windows into one goal at once. Window-modal; the board opens it with open(),
// calls setValues() at every redraw while it is shown, and clears its request on finished().
// The selection, the search text and the inline message survive setValues().
class WindowSelectionSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;
    static constexpr int listHeight = 390;
    static constexpr int padding = 24;

    explicit WindowSelectionSheet(QWidget* parent = nullptr);
    ~WindowSelectionSheet() override;

    void setValues(WindowSelectionSheetValues values);
    const WindowSelectionSheetValues& values() const { return m_values; }

    const QSet<quint32>& selectedWindowIDs() const { return m_selected; }
    QString searchText() const;
    void setSearchText(const QString& text);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // The windows the list shows, in order.
    QList<WindowItem> filteredWindows() const;
    QSet<quint32> selectableWindowIDs() const;
    // A row's click: ticks or unticks a window not in the goal and clears the message.
    void toggle(quint32 windowID);
    // The confirm button's action.
    void confirmSelection();

    // The rows in list order (for tests).
    QList<WindowSelectionSheetRow*> rows() const;
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLineEdit* searchField() const { return m_search; }

private:
    void rebuild();
    void applyTexts();

    WindowSelectionSheetValues m_values;
    QSet<quint32> m_selected;
    QSet<quint32> m_lastSelectable;
    std::optional<QString> m_errorMessage;

    QLabel* m_title;
    QLabel* m_hint;
    QLabel* m_searchIcon;
    QLineEdit* m_search;
    QScrollArea* m_scroll;
    QWidget* m_listContent;
    QVBoxLayout* m_listLayout;
    QWidget* m_emptyBox;
    QLabel* m_empty;
    QWidget* m_errorRow;
    QLabel* m_errorIcon;
    QLabel* m_errorText;
    QLabel* m_count;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    QHash<quint32, WindowSelectionSheetRow*> m_rowsByWindow;
    QList<WindowSelectionSheetRow*> m_order;
};

} // namespace tamso
