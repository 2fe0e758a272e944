// The editor's time ruler: tick lines at up to three levels (every second, half second and tenth of a
// second) standing on the strip's bottom edge, labels for the first two that never crowd each other,
// and the project's marks as bold labels with their titles. A mark's title never covers the next
// mark's nor more than its share of the ruler (it is shortened, or left out where nothing fits; the
// rule of MarkTitles.h), and time labels under a mark's title are left out. A drawing rebuilds the
// lists of lines and labels for the current view and the strip paints them; label widths come from the
// font's metrics.
// A click on a mark label opens the mark menu; the chosen command goes to onMarkCommand.
// UI thread only.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class EventsEditor_UserCtrl;
class QWidget;

class TimeRuler final : public QObject {
    Q_OBJECT

public:
    static constexpr int32_t BackColor = 0xE0EFEF; // 0x00BBGGRR
    static constexpr int32_t MenuChangeTitle = 1;
    static constexpr int32_t MenuDelete = 2;

    struct Level {
        double StepMS;
        int32_t TickLength;
        QString LabelFormat;
    };
    struct Line {
        int32_t x, y1, y2;
    };
    struct Label {
        int32_t left, top, width;
        QString text;
    };
    struct MarkLabel {
        double left;
        QString title;
        int32_t id;
        // What is drawn: the title, shortened where the next mark follows closely or the title is long;
        // empty when not even a shortened title fits. `width` is the drawn text's.
        QString shown;
        int32_t width = 0;
    };

    TimeRuler(EventsEditor_UserCtrl &editor, QWidget &strip);

    static const std::vector<Level> &RulerLevels();
    // The text of a tick label at time t (ms) in a level's format.
    static QString LabelText(const QString &format, double t);

    void DrawTimeRuler(int32_t maxLevel);
    void DrawRulerMarks();
    // A click on a mark label: remembers the mark and shows its menu at the screen point.
    void MarkLabel_Click(int32_t index, const QPoint &screen);

    const std::vector<Line> &Lines() const { return lines_; }
    const std::vector<Label> &Labels() const { return labels_; }
    const std::vector<MarkLabel> &Marks() const { return marks_; }
    int32_t MarkPopup_MarkID() const { return markPopupMarkID_; }
    // The mark label under a point of the strip, -1 none (the last one drawn is on top).
    int32_t MarkAt(const QPoint &point) const;
    int32_t DrawCount() const { return drawCount_; }
    QWidget &Strip() const { return strip_; }

    std::function<void(int32_t command, int32_t markID)> onMarkCommand;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();
    // Each mark's shown title and width, and labels_ from allLabels_.
    void placeMarkTitles();

    EventsEditor_UserCtrl &editor_;
    QWidget &strip_;
    QFont labelFont_;
    QFont markFont_;
    std::vector<Line> lines_;
    // Every label the levels give; labels_ leaves out those a mark's title covers.
    std::vector<Label> allLabels_;
    std::vector<Label> labels_;
    std::vector<MarkLabel> marks_;
    int32_t markPopupMarkID_ = 0;
    int32_t drawCount_ = 0;
};
