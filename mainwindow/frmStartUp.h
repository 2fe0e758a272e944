// The splash window: a borderless 406 x 130 picture cut to a rounded shape, with the version label.
// It stands on the screen while the main window starts up.
#pragma once

#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;

// The product version the splash window and the About box name.
inline constexpr char ProductVersion[] = "1.0.5";

class frmStartUp : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 406;
    static constexpr int Height = 130;
    static constexpr int RegionDataSize = 288;

    explicit frmStartUp(QWidget *owner = nullptr);

    // The region block as the window keeps it: a 32-byte header and 16 rectangles, little-endian.
    static std::array<uint8_t, RegionDataSize> BuildRegionData();
    // The window's shape from such a block.
    static QRegion regionFromData(const std::array<uint8_t, RegionDataSize> &data);

    void setVersionText(const QString &text);
    QLabel *versionLabel() const { return labelVersion_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *labelVersion_ = nullptr;
    QImage picture_;
};
