#pragma once

namespace tamso {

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

} // namespace tamso
