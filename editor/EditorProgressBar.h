// The editor's progress bar, shown while waveform overviews are computed: a task text, a track with
// its fill, and the percentage.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class EditorProgressBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int32_t TrackLeft = 68;
    static constexpr int32_t BarHeight = 25;
    static constexpr int32_t MinWidth = 142;

    explicit EditorProgressBar(QWidget *parent);

    QString title() const { return title_; }
    void setTitle(const QString &title);
    QString percentText() const { return percentText_; }
    int32_t trackWidth() const { return width() - 112; }
    int32_t fillWidth() const { return fillWidth_; }
    // Fill and percentage from a factor 0..1 (limited to it).
    void setFactor(double factor);
    // How often the task text was set (it is set only when it changes).
    int32_t titleSets() const { return titleSets_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_ = QStringLiteral("Loading file...");
    QString percentText_ = QStringLiteral("100 %");
    int32_t fillWidth_ = 0;
    int32_t titleSets_ = 0;
};
