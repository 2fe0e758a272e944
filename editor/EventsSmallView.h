// The overview strip beside the timeline: the whole project scaled to the strip's width, every audio
// event as a small framed label in the row of its channel, the marks along the bottom edge, the play
// position as a line, the part of the timeline the editor shows as a filled rectangle, and a line with
// a time text under the mouse. Pressing or dragging on the strip scrolls the editor (100014), a click
// on a label selects its event (6009), and dragging labels moves the selected events in time with a
// live preview (100015) and, on release, one undo entry, one 6002 per selected event and a closing 6010.
// Holders name it Quillet.EventsSmallView.
//
// Design: the strip is ONE widget. Its "labels", "mark labels", lines and shapes are plain records that
// it paints itself (the labels with the framed label's own frame drawing) and hit-tests; label i shows
// entry i of the table of shown events, is created once and then reused, and lies above label i - 1
// (among events of one channel that start together, the newer lies on top).
// The table is rebuilt from the project only on structural changes, and a run of them (a paste, a cut,
// the moves of a resize) is rebuilt once, when the run is over: every structural message marks the
// table stale, and the rebuild runs at the first turn of the event loop that is not inside a bus
// delivery, or earlier whenever something reads the table or the scale.
//
// UI thread only. The strip reads the editor's selection and view width directly (setEventsEditor).
#pragma once

#include "bus/MsgParametersClass.h"
#include "seams/OverviewStripSeam.h"

#include <QHash>
#include <QImage>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class EventsEditor_UserCtrl;
class MsgHandlerClass;
class PropertyBag;
class QTimer;

class EventsSmallView final : public QWidget, public corvanta::OverviewStripSeam {
    Q_OBJECT

public:
    static constexpr int32_t MsgHandlerPriority = 20;
    static constexpr int32_t InitialTableSize = 11;
    static constexpr int32_t TableGrowth = 10;
    // LabelDragStartX while no label drag is armed.
    static constexpr int32_t NoLabelDrag = -99999;
    // A label move farther than this (pixels within the label) starts a drag.
    static constexpr int32_t DragThresholdPx = 4;
    // How soon a rebuild that had to wait for the end of a delivery is tried again.
    static constexpr int32_t RebuildRetryMs = 10;
    // 0x00BBGGRR design colours.
    static constexpr uint32_t DefaultBackColor = 0x8000000F;   // button face
    static constexpr uint32_t DefaultBorderColor = 0x80000008; // window text
    static constexpr uint32_t ViewAreaFillColor = 0xF1D0D0;
    static constexpr uint32_t ViewAreaBorderColor = 0xFF8080;
    static constexpr uint32_t PlayerPosLineColor = 0x808080;
    static constexpr uint32_t MarkHighlightColor = 0xC0E0FF;
    static constexpr uint32_t MarkNormalColor = 0x8000000F;

    struct ShownEvent {
        double TimePos = 0;   // ms on the timeline
        QString Title;
        double EventID = 0;
        double LengthMS = 0;  // EndMS - StartMS
        double ChannelClassID = 0;
        int32_t Row = 0;      // channel index over all channels, music first
    };
    // One EventLabel(i), as the strip shows it.
    struct Label {
        bool Visible = false;
        bool Selected = false;
        int32_t Left = 0;
        int32_t Top = 0;
        int32_t Width = 0;
        QString Caption; // also its tooltip
    };
    // One MarksLabel(i): sized to its caption.
    struct MarkLabel {
        bool Visible = false;
        QString Caption;
        QString ToolTip;
        int32_t Left = 0;
        int32_t Top = 0;
        int32_t Width = 0;
        int32_t Height = 0;
        uint32_t BackColor = MarkNormalColor;
        uint64_t ZOrder = 0;
    };

    explicit EventsSmallView(QWidget *parent = nullptr);
    ~EventsSmallView() override;

    // ---- Public members -----------------------------------------------------------------------------
    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    double ClassID() const { return classID_; }
    void Initialize_Class() override;
    void UpdateView();
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t color);
    uint32_t BorderColor() const { return borderColor_; }
    void setBorderColor(uint32_t color);
    // The stored properties "BackColor" and "BorderColor".
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The main window's timeline editor, asked for its selection and view width; none: nothing selected.
    void setEventsEditor(EventsEditor_UserCtrl *editor) { editor_ = editor; }

    // ---- State, read by tests (each brings a stale table up to date first) --------------------------
    double PixelsPerMS();
    const std::vector<ShownEvent> &ShownEvents();
    int32_t ShownEvents_UBound();
    int32_t StripRowHeight() const { return stripRowHeight_; }
    int32_t EventLabelHeight() const { return labelHeight_; }
    const std::vector<Label> &EventLabel();
    const std::vector<MarkLabel> &MarksLabel() const { return markLabels_; }
    int32_t HighlightedMark() const { return highlightedMark_; }
    bool ViewAreaVisible() const { return viewAreaVisible_; }
    QRect ViewAreaShape() const { return viewArea_; }
    bool PlayerPosLineVisible() const { return playerLineVisible_; }
    int32_t PlayerPosLineX() const { return playerLineX_; }
    int32_t CursorLineX() const { return cursorLineX_; }
    QString CursorLabelCaption() const { return cursorCaption_; }
    int32_t CursorLabelTop() const { return cursorLabelTop_; }
    bool LabelDragActive() const { return labelDragActive_; }
    int32_t LabelDragStartX() const { return labelDragStartX_; }
    bool SuppressLabelClick() const { return suppressLabelClick_; }
    int32_t LastStripDragX() const { return lastStripDragX_; }
    int32_t ViewDragOffset() const { return viewDragOffset_; }
    // How often the table was rebuilt from the project.
    int32_t RebuildCount() const { return rebuildCount_; }

    // The topmost shown label at a point of the strip, -1 none.
    int32_t LabelAt(const QPoint &point);

    // ---- The mouse, as the labels and the strip raise it (Button 1 left, 2 right, 4 middle; Shift 1,
    // Ctrl 2, Alt 4; X in pixels within the label or the strip; screenX the cursor's screen x) --------
    void EventLabel_MouseDown(int32_t Index, int32_t Button, int32_t Shift, double X, double Y);
    void EventLabel_MouseMove(int32_t Index, int32_t Button, int32_t Shift, double X, double Y, int32_t screenX);
    void EventLabel_MouseUp(int32_t Index, int32_t Button, int32_t Shift, double X, double Y);
    void EventLabel_Click(int32_t Index);
    void UserControl_MouseDown(int32_t Button, int32_t Shift, double X, double Y);
    void UserControl_MouseMove(int32_t Button, int32_t Shift, double X, double Y);
    void UserControl_MouseUp(int32_t Button, int32_t Shift, double X, double Y);

signals:
    void PropertyChanged(const QString &key);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    using EventKey = QPair<qint64, int32_t>;

    void UpdateScale();
    void UpdateViewAreaHeight();
    void RebuildShownEvents();
    void UpdateMarks(int32_t TimeMS);
    // A structural change: scale, table and labels follow once the run of messages is over.
    void requestRebuild();
    void flushRebuild();
    void rebuildTimer_Timer();
    void flushScale();
    void movePreview(int32_t moveAddMs);
    bool eventSelected(const ShownEvent &entry) const;
    void send(int32_t Msg, MsgParametersClass &Parameters, bool Call_DoEvents = true);
    void layoutFixedParts();
    // Draws the part `dirty` of the strip into the image.
    void paintStrip(QImage &image, const QRect &dirty);

    double classID_ = 0;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
    // The subscriber acts only while this lives; reset first in the destructor.
    std::shared_ptr<const char> busLifetime_ = std::make_shared<const char>('\0');
    QPointer<EventsEditor_UserCtrl> editor_;

    uint32_t backColor_ = DefaultBackColor;
    uint32_t borderColor_ = DefaultBorderColor;

    std::vector<ShownEvent> shownEvents_;
    int32_t shownEventsUBound_ = -1;
    QHash<EventKey, int32_t> entryOf_; // (channel, event ID) -> table index
    int32_t stripRowHeight_ = 17;
    int32_t labelHeight_ = 13;
    double pixelsPerMS_ = 1.0;
    bool scaleStale_ = false;
    bool tableStale_ = false;
    int32_t rebuildCount_ = 0;
    QTimer *rebuildTimer_ = nullptr;

    std::vector<Label> labels_;
    // The shown labels from the bottom one to the top one.
    std::vector<int32_t> stacking_;
    std::vector<MarkLabel> markLabels_;
    uint64_t markZ_ = 0;
    int32_t highlightedMark_ = -1;

    bool viewAreaVisible_ = false;
    QRect viewArea_;
    bool playerLineVisible_ = false;
    int32_t playerLineX_ = 0;
    int32_t cursorLineX_ = -1;
    QString cursorCaption_ = QStringLiteral("-");
    int32_t cursorLabelTop_ = 0;

    int32_t lastLabelShift_ = 0;
    bool suppressLabelClick_ = false;
    int32_t labelDragStartX_ = NoLabelDrag;
    int32_t dragStartScreenX_ = 0;
    int32_t dragLastScreenX_ = -1;
    bool labelDragActive_ = false;
    int32_t lastStripDragX_ = -1;
    int32_t viewDragOffset_ = 0;
    bool labelMoveBusy_ = false;
    bool stripMoveBusy_ = false;

    // Who has the mouse between a press and its release: a label index, StripHasMouse or NoMouse.
    static constexpr int32_t NoMouse = -2;
    static constexpr int32_t StripHasMouse = -1;
    int32_t mouseOwner_ = NoMouse;
    int32_t clickLabel_ = -1; // the label whose press can still become a click
    QImage surface_;
};
