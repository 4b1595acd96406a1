#pragma once

#include "Model/WindowItem.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <optional>

namespace tamso {

// One window of the selection sheet: check symbol, 70x42 preview, title and current location.
// Paints itself; the preview becomes a scaled pixmap once per image change, when first painted.
class WindowSelectionSheetRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int padding = 9;
    static constexpr int spacing = 11;
    static constexpr int checkWidth = 20;
    static constexpr QSize previewSize{70, 42};
    static constexpr int cornerRadius = 10;

    enum class State { inGoal, selected, neither };

    struct Values {
        WindowItem window;
        QString displayTitle;
        QString secondLine; // "already in this goal" or the current location
        bool inGoal = false;
        bool selected = false;
        std::optional<QImage> preview;
        std::function<std::optional<QImage>(qint32)> applicationIcon;
    };

    explicit WindowSelectionSheetRow(QWidget* parent = nullptr);

    void setValues(Values values);
    const Values& values() const { return m_values; }
    quint32 windowID() const { return m_values.window.id; }
    // The check symbol's state; in the goal wins over selected.
    State checkState() const;
    // How the preview area is filled at the moment.
    enum class PreviewKind { image, icon, symbol };
    PreviewKind previewKind() const;

    QSize sizeHint() const override;

    // How often the preview became a pixmap and the icon was asked for; for tests.
    int previewConversions() const { return m_previewConversions; }
    int iconLookups() const { return m_iconLookups; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& previewPixmap();
    // The application's icon, looked up once per process and kept as a 28x28 pixmap.
    const QPixmap& iconPixmap() const;

    Values m_values;
    qint64 m_previewKey = 0;
    QPixmap m_previewPixmap;
    mutable bool m_iconLooked = false;
    mutable qint32 m_iconPid = 0;
    mutable QPixmap m_iconPixmap;
    int m_previewConversions = 0;
    mutable int m_iconLookups = 0;
};

} // namespace tamso
