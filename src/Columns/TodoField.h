#pragma once

#include <QLineEdit>

#include <functional>

namespace tamso {

// The single-line field of an add row or an edit row. It reports what the lists' rules react to.
class TodoField : public QLineEdit {
    Q_OBJECT
public:
    explicit TodoField(QWidget* parent = nullptr);
    ~TodoField() override;

    std::function<void()> onReturn;
    std::function<void()> onEscape;
    std::function<void()> onFocusLost;
    std::function<void()> onFocusGained;
    // Cut every report, before the field goes away, so its last focus change reaches nobody.
    void disconnectReports();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace tamso
