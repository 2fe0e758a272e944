// The plain child widget the picture is drawn in, placed by the video control at the fit rectangle inside
// the holder. On every new frame, and when its size changes, it asks the backend to draw the current
// picture at its own size into an image, and paints that image. Black where there is no picture yet.
#pragma once

#include <QImage>
#include <QWidget>

class VideoBackend;

class VideoSurface final : public QWidget {
    Q_OBJECT
public:
    VideoSurface(VideoBackend &backend, QWidget *holder);

    // Draws the backend's current picture now (also called on every frameChanged()).
    void refresh();
    const QImage &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    VideoBackend &backend_;
    QImage picture_;
};
