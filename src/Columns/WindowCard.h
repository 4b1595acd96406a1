#pragma once

#include "Columns/AppIconSource.h"
#include "Columns/WindowCardLines.h"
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
    QPointer<AppIconSource> appIcons; // none: the window symbol stands in
};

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
    // Takes the source's answer, asking for a new look-up when `propertiesChanged`.
    void updateIcon(bool propertiesChanged);
    void setIconSource(AppIconSource* source);
    void updateAccessibility();

    WindowCardValue m_value;
    WindowPreviewView m_preview;
    QPixmap m_icon;
    qint64 m_iconImageKey = 0; // the source image m_icon was made from
    QPointer<AppIconSource> m_iconSource;
    QMetaObject::Connection m_iconConnection;
    bool m_hasValue = false;
    SymbolButton* m_close = nullptr;
    QVariantAnimation* m_pressAnimation = nullptr;
    bool m_hovering = false;
    bool m_pressed = false;
    qreal m_scale = 1;
    qreal m_opacity = 1;
    std::optional<QPoint> m_pressPosition;
    // The title's lines and the elided subtitle, laid out again only when the text, the width or the
    // font changes.
    struct TitleLines {
        QString text;
        qreal width = -1;
        QFont font;
        QStringList lines;
    };
    TitleLines m_titleCache;
    TitleLines m_subtitleCache;
};

} // namespace tamso
