#pragma once

#include "Columns/WindowMoveTarget.h"
#include "Columns/WindowPreviewView.h"
#include "Model/TamsoCopy.h"
#include "Model/WindowItem.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QVariantAnimation;

namespace tamso {

class SymbolButton;

// The running application's icon for a process identifier, if there is one (the platform's Workspace).
using AppIconLookup = std::function<std::optional<QImage>(qint32 processIdentifier)>;

// Everything a window card shows and does. Callbacks may be empty (then they do nothing).
struct WindowCardValue {
    WindowItem window;
    std::optional<QImage> preview;
    std::optional<QString> previewMessage;
    TamsoCopy copy{AppLanguage::english};
    std::function<void()> onFocus;
    std::function<void()> onCloseProcess;
    std::vector<WindowMoveTarget> moveTargets;
    std::function<void(quint32 windowID, std::optional<QUuid> goalID)> onMoveToTarget;
    std::function<void()> onCreateGoal;
    bool isSelected = false;
    AppIconLookup appIcon;
};

// The press and hover feedback of the card face: pressed wins over hovering.
struct WindowCardButtonStyle {
    bool isHovering = false;

    static constexpr qreal pressedScale = 0.985;
    static constexpr qreal hoverScale = 1.012;
    static constexpr qreal pressedOpacity = 0.82;
    static constexpr int pressBeginMilliseconds = 80;
    static constexpr int pressEndMilliseconds = 140;

    qreal scale(bool isPressed) const { return isPressed ? pressedScale : isHovering ? hoverScale : 1.0; }
    qreal opacity(bool isPressed) const { return isPressed ? pressedOpacity : 1.0; }
};

// The title and subtitle lines of a card (a title of white space only counts as empty).
struct WindowCardLines {
    QString title;
    QString subtitle;
};
WindowCardLines windowCardLines(const WindowItem& window, const TamsoCopy& copy);
// `text` wrapped into at most `maxLines` lines of `width`; line breaks inside it stay, and the last line
// shown ends with an ellipsis when text is left over.
QStringList elidedLines(const QString& text, const QFont& font, qreal width, int maxLines);

// One window in a column's window area: preview, icon, two lines, an arrow, a close button. It paints
// itself; its only child is the close button. It holds no reference to the store.
class WindowCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 126;
    static constexpr qreal cornerRadius = 11;

    explicit WindowCard(QWidget* parent = nullptr);
    ~WindowCard() override;

    // An equal value (callbacks aside) changes nothing and repaints nothing.
    void setValue(WindowCardValue value);
    const WindowCardValue& value() const { return m_value; }

    bool isHovering() const { return m_hovering; }
    bool isPressed() const { return m_pressed; }
    // The face's current scale and opacity (animated on press changes).
    qreal faceScale() const { return m_scale; }
    qreal faceOpacity() const { return m_opacity; }
    WindowCardLines lines() const;
    // The icon drawn: the application's, or null when the window symbol stands in.
    const QPixmap& appIconPixmap() const { return m_icon; }
    const WindowPreviewView& previewView() const { return m_preview; }
    SymbolButton* closeButton() const { return m_close; }

    // The context menu as it would open now, owned by the caller.
    std::unique_ptr<QMenu> makeContextMenu();
    // The drag payload: the window number in decimal.
    QString dragText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // A screen reader's press: what a click on the face does.
    void accessiblePress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovering(bool hovering);
    void setPressed(bool pressed);
    void updateIcon();
    void updateAccessibility();

    WindowCardValue m_value;
    WindowPreviewView m_preview;
    QPixmap m_icon;
    std::optional<qint32> m_iconPid;
    SymbolButton* m_close = nullptr;
    QVariantAnimation* m_pressAnimation = nullptr;
    bool m_hovering = false;
    bool m_pressed = false;
    qreal m_scale = 1;
    qreal m_opacity = 1;
    std::optional<QPoint> m_pressPosition;
    // The title's lines, laid out again only when the title, the width or the font changes.
    struct TitleLines {
        QString text;
        qreal width = -1;
        QFont font;
        QStringList lines;
    };
    TitleLines m_titleCache;
};

} // namespace tamso
