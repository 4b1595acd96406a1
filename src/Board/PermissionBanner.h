#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace tamso {

class BoardButton;

// The orange strip under the header while a permission is missing: one block per missing
// permission and one button that asks for both again.
class PermissionBanner : public QWidget {
    Q_OBJECT

public:
    explicit PermissionBanner(QWidget* parent = nullptr);

    struct Values {
        bool isAccessibilityTrusted = true;
        bool isScreenCaptureTrusted = true;
        QString screenRecordingNeeded, screenRecordingDetail;
        QString accessibilityNeeded, accessibilityDetail;
        QString buttonTitle;
        std::function<void()> onRequest;
    };
    // Hides the banner (it then takes no space) when both permissions are there.
    void setValues(Values values);

    bool showsScreenRecordingBlock() const;
    bool showsAccessibilityBlock() const;
    // The gap above the Accessibility title: 6 under the screen-recording block, else 0.
    int accessibilityTopPadding() const;
    BoardButton* button() const { return m_button; }
    QLabel* screenRecordingTitle() const { return m_screenTitle; }
    QLabel* accessibilityTitle() const { return m_accessibilityTitle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Values m_values;
    QLabel* m_icon;
    QLabel* m_screenTitle;
    QLabel* m_screenDetail;
    QLabel* m_accessibilityTitle;
    QLabel* m_accessibilityDetail;
    QWidget* m_accessibilityGap;
    BoardButton* m_button;
};

} // namespace tamso
