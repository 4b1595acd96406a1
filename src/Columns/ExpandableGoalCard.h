#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QPropertyAnimation;

namespace tamso {

// Height of a card between collapsed (progress 0) and expanded (1): never below `collapsedHeight`,
// progress clamped to 0...1.
qreal expandableHeight(qreal expansionProgress, qreal naturalHeight, qreal collapsedHeight);

// The frame around every column of the board. Collapsed it is one grid row (292) high and fades out its
// lower edge with a band that lets clicks through; expanded it grows to the content's natural height,
// with a translucent backdrop and a shadow, stacked above the cards beneath it.
class ExpandableGoalCard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal expansionProgress READ expansionProgress WRITE setExpansionProgress)
public:
    static constexpr qreal collapsedHeight = 292;
    static constexpr int fadeBandHeight = 48;
    static constexpr int animationMilliseconds = 160;
    static constexpr qreal cornerRadius = 14;

    explicit ExpandableGoalCard(QWidget* parent = nullptr);
    ~ExpandableGoalCard() override;

    // The card takes ownership of the content; the previous content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    bool isExpanded() const { return m_expanded; }
    // Animated on the card's timing curve unless reduced motion is on.
    void setExpanded(bool expanded);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);

    qreal expansionProgress() const { return m_progress; }
    void setExpansionProgress(qreal progress);
    bool isAnimating() const;
    // The running animation, for tests and benchmarks that step it; null when none runs.
    QPropertyAnimation* animation() const;

    // The content's full height at the given width. Kept until the content asks for a new layout (its
    // updateGeometry reaches the card as a layout request).
    int naturalHeight(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutContent();
    void updateDecorations();
    void stackAboveSiblings();

    QPointer<QWidget> m_content;
    QWidget* m_fadeBand = nullptr;
    // A sibling behind the card, so the shadow can reach beyond its edges; the parent may delete it first.
    QPointer<QWidget> m_shadow;
    QPropertyAnimation* m_animation = nullptr;
    qreal m_progress = 0;
    bool m_expanded = false;
    bool m_reduceMotion = false;
    bool m_watchingParent = false;
    mutable std::optional<std::pair<int, int>> m_naturalHeight; // width, height
};

} // namespace tamso
