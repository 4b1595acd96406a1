#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tamso {

// A one-line title of fixed width. Text that does not fit scrolls sideways in an endless loop,
// two copies one gap apart, so that after a pass the second copy stands where the first began.
class MarqueeGoalTitle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal offset READ offset WRITE setOffset)

public:
    static constexpr qreal defaultWidth = 64;
    static constexpr qreal defaultGap = 18;
    static constexpr qreal pointsPerSecond = 14;
    static constexpr qreal minimumPassSeconds = 4;
    static constexpr int height = 15;

    explicit MarqueeGoalTitle(QWidget* parent = nullptr, qreal width = defaultWidth, qreal gap = defaultGap);

    QString text() const { return m_text; }
    // A new text or weight restarts the scroll from its start; an equal one changes nothing.
    void setText(const QString& text);
    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized);

    qreal titleWidth() const { return m_width; }
    qreal gap() const { return m_gap; }
    qreal offset() const { return m_offset; }

    // The text's width in the measuring font (the drawing font's weight), computed at each use.
    qreal textWidth() const;
    bool isScrolling() const { return textWidth() > m_width; }
    // Length of one pass in milliseconds; 0 while the text fits.
    int passDuration() const;

    // Sets the offset back to 0 and, when the text does not fit, begins a new endless pass.
    void startMarquee();

    // The font the title draws and measures with at the given weight.
    static QFont titleFont(bool emphasized);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setOffset(qreal offset);

    QString m_text;
    bool m_emphasized = false;
    qreal m_width;
    qreal m_gap;
    qreal m_offset = 0;
    mutable std::optional<qreal> m_textWidth;
    QVariantAnimation* m_animation;
};

} // namespace tamso
