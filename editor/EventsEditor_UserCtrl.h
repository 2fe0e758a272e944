// The timeline editor: one row per channel of the open project and, in the rows, one framed picture
// per audio event, placed by its time. It owns no audio data; everything it shows is read from the
// current project, and it follows the project through the project's bus (MsgHandler_MsgReceived).
//
// Design: the rows area (mainPic) is ONE widget that paints the row titles, the division lines, the
// event pictures and the play cursor. The picture "pool" is a list of rectangles with their shown
// state and slot, used for painting and hit-testing; only events in view hold a picture. Events are
// indexed by (channel, event ID), each channel keeps its events sorted by time so a scroll step
// places only the events near the view, and the selection is kept as a set of slots.
//
// The implementation is split by concern: EventsEditor_UserCtrl.cpp (creation, layout, rows, slots),
// EventsEditor_UserCtrl_Place.cpp (the picture pool, placement, rebuild), EventsEditor_UserCtrl_Bus.cpp
// (the bus reactions, the progress bar, and the entry of the event objects' private messages),
// EventsEditor_UserCtrl_Commands.cpp (what those messages ask, the toolbar, a click on the empty rows
// area, file drops and the ruler's mark menu), EventsEditor_UserCtrl_View.cpp (scroll range, scrolling
// to a time, zoom, the play cursor and the ruler's redraws), EventsEditor_UserCtrl_Edit.cpp (split,
// copy, cut, delete and paste) and EventsEditor_UserCtrl_State.cpp (the state document undo stores).
// Beside it: EventsArea (the rows area widget), EditorMouse (drags of the event pictures), TimeRuler,
// EditorProgressBar and EventMenu (an event picture's popup menu).
//
// UI thread only. Bus deliveries nest (a waveform overview made while an event object is created
// reports progress through the bus), so every loop takes its bound when it starts and re-reads the
// tables on each step.
#pragma once

#include "EvEd_EventsClass.h"
#include "UTIL_EventPicWrapper_Class.h"

#include "bus/MsgParametersClass.h"
#include "seams/EventsEditorSeam.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class MsgHandlerClass;
class QPushButton;
class QScrollBar;
class QTimer;
class EventsArea;
class EditorProgressBar;
class EditorMouse;
class TimeRuler;
class CoolToolBar;

class EventsEditor_UserCtrl : public QWidget, public corvanta::EventsEditorSeam {
    Q_OBJECT

public:
    static constexpr int32_t MsgHandlerPriority = 20;
    static constexpr int32_t TableGrowth = 10;
    static constexpr int32_t InitialTableSize = 11;
    // 0x00BBGGRR design colours.
    static constexpr int32_t MainPicBackColor = 0xF0FFFF;

    struct ChannelRow {
        double ClassID = 0;
        int32_t BackColor = 0;
    };
    struct EventSlot {
        bool InUse = false;
        double ChannelClassID = 0;
        std::shared_ptr<EvEd_EventsClass> EventObj;
        int32_t pic = -1;         // the picture that shows it, -1 none
        double timeMs = 0;        // time and length as last read from the store (for finding the
        double lengthMs = 0;      // events near the view; placement always reads the store)
        uint64_t placedPass = 0;
    };

    explicit EventsEditor_UserCtrl(QWidget *parent = nullptr);
    ~EventsEditor_UserCtrl() override;

    // ---- Public members -----------------------------------------------------------------------------
    bool DesignerMode() const { return designerMode_; }
    void setDesignerMode(bool value) { designerMode_ = value; }
    void Initialize_Class() override;
    double ClassID() const { return classID_; }
    bool IsEventSelected(double ChannelClassID, double EventID) const;
    QString GetXMLData() override;
    bool LoadXMLData(const QString &document) override;
    int32_t AreaWidthMS() const;

    // ---- The model, read by the other parts of the editor and by tests ------------------------------
    const std::vector<ChannelRow> &ChannelRows() const { return channelRows_; }
    int32_t ChannelRows_Count() const { return channelRowsCount_; }
    const std::vector<EventSlot> &EventSlots() const { return eventSlots_; }
    const std::vector<EventPicture> &EventPic() const { return eventPic_; }
    const std::vector<UTIL_EventPicWrapper_Class> &EventPicWrappers() const { return eventPicWrappers_; }
    double EventObjID_Counter() const { return eventObjIDCounter_; }
    int32_t RowHeight() const { return rowHeight_; }
    void setRowHeight(int32_t value) { rowHeight_ = value; }
    void SetRowHeight(int32_t value);
    double MsPerPixel() const { return msPerPixel_; }
    void SetMsPerPixel(double value);
    double ViewStartMS() const { return viewStartMS_; }
    double PlayerTimePosMS() const { return playerTimePosMS_; }
    int32_t MovePreviewMS() const { return movePreviewMS_; }
    double ScrollMaxMS() const { return scrollMaxMS_; }
    const QSet<int32_t> &SelectedSlots() const { return selectedSlots_; }
    std::shared_ptr<MsgHandlerClass> EventObj_MsgHandler() const { return eventObjMsgHandler_; }
    QWidget *mainPic() const;
    QScrollBar *HScroll1() const { return hScroll1_; }
    QScrollBar *VScroll1() const { return vScroll1_; }
    EditorProgressBar *ProgressBarPic() const { return progressBarPic_; }
    EditorMouse *Mouse() const { return mouse_; }
    TimeRuler *Ruler() const { return ruler_; }
    QTimer *hScroll1_UpdateRuler_Timer() const { return rulerTimer_; }
    double ScrollUnitMS() const { return scrollUnitMS_; }
    QTimer *Timer_ResizeUpdate() const { return timerResizeUpdate_; }
    const QStringList &RowTitles() const { return rowTitles_; }
    // The play cursor's x in the rows area, and how often the ruler marks were drawn.
    int32_t TimePosLineX() const { return timePosLineX_; }
    int32_t RulerMarksDrawn() const { return rulerMarksDrawn_; }

    // ---- Edit commands on the selected events (EventsEditor_UserCtrl_Edit.cpp) ----------------------
    struct PasteChannelMapEntry {
        double SourceChannelID = 0;
        double DestChannelID = 0;
    };
    void pub_CutEvents();
    void pub_CopyEvents();
    void pub_PasteEvents();
    void SplitSelectedEvents();
    void CopySelectedEvents();
    void CutSelectedEvents();
    void DeleteSelectedEvents(bool IsCut);
    void Clipboard_PasteEvents(double TimeMS);
    void ClearPasteChannelMap();
    void AddPasteChannelMap(double SourceChannelID, double DestChannelID);
    double GetPasteDestChannel(double SourceChannelID) const;
    bool IsPasteDestChannel(double ChannelID) const;
    int32_t PasteChannelMap_Count() const { return pasteChannelMapCount_; }

    // ---- Event commands and entry points (EventsEditor_UserCtrl_Commands.cpp) ------------------------
    CoolToolBar *CoolToolBar1() const { return coolToolBar1_; }
    void CoolToolBar1_ButtonClicked(int32_t Index);
    // A left-button click (Button 1) on the empty rows area moves the play position there while stopped.
    void mainPic_SeekClick(int32_t Button, const QPoint &areaPoint);
    // Files dropped on the rows area at a point of it: the first local file is checked as audio, the play
    // position moves to the drop point and the add-file dialog opens for it.
    void mainPic_OLEDragDrop(const QList<QUrl> &urls, const QPoint &areaPoint);
    // The ruler's mark menu: TimeRuler::MenuChangeTitle or MenuDelete on that mark.
    void mnuMarksProperties_Click(int32_t Index, int32_t MarkID);

    // Every private message of the event objects is also handed here (tests watch them).
    std::function<void(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)> onEventObjMessage;

    // ---- Operations the editor's parts share --------------------------------------------------------
    void AddChannelRow(double ClassID);
    void RemoveChannelRow(double ClassID);
    int32_t FindChannelRow(double ClassID) const;
    void LayoutChannelRows();
    void UpdateMainPicHeight();
    void UpdateVScroll();
    int32_t GetRowTop(int32_t ChannelClassID) const;
    int32_t GetEventPicHeight() const { return rowHeight_ - 1; }
    double GetEventPicWidth(double ChannelClassID, int32_t EventID) const;
    int32_t GetFreeEventSlot();
    // ObjClassID -1: the object takes the next ClassID of EventObjID_Counter.
    int32_t CreateEventObj(double ChannelClassID, int32_t EventID, double ObjClassID = -1);
    void CreateChannelEventObjs(double ChannelClassID);
    void RemoveEventObj(double ChannelClassID, int32_t EventID);
    int32_t FindEventSlot(int32_t ChannelClassID, int32_t EventID) const;
    double GetEventTimePos(double ChannelClassID, int32_t EventID) const;
    void DeselectAllExcept(int32_t Slot);
    int32_t CountSelectedEvents() const { return static_cast<int32_t>(selectedSlots_.size()); }
    int32_t GetFreeEventPic();
    int32_t FindEventPic(int32_t ChannelClassID, int32_t EventID) const;
    void HideUnusedEventPics();
    void PlaceEvent(int32_t ChannelClassID, int32_t EventID, int32_t Slot);
    void PlaceChannelEvents(int32_t ChannelClassID, bool OnlyUnselected);
    void PlaceAllEvents(bool OnlyUnselected);
    void RebuildAll();

    // Scrolling and the play cursor (the plain forms the bus reactions need).
    void UpdateHScrollRange();
    void SetScrollMaxMS(double maxMs);
    double GetScrollTimeMS() const;
    void ScrollToTimeMS(double timeMs);
    void RefreshView(int32_t rulerLevels);
    void DrawTimeRuler(int32_t maxLevel);
    // The bars' and zoom buttons' reactions (Change: a click, a key, the end of a thumb drag or a value
    // set by code; Scroll: while the thumb is dragged).
    void HScroll1_Change();
    void HScroll1_Scroll();
    void hZoomButton_Click(int32_t index);
    void vZoomButton_Click(int32_t index);
    void ShowPlayCursor(double timeMs, bool autoScroll);
    void DrawEventTimePosLines(int32_t playerTimePosMs);
    void DrawRulerMarks();

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    void EventObj_MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

    // The topmost shown event picture at a point of the events area, -1 none (the slot it shows).
    int32_t SlotAt(const QPoint &areaPoint) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class EventsArea;
    friend class EditorMouse;
    using EventKey = QPair<qint64, int32_t>;
    struct ChannelEvents {
        std::vector<int32_t> inSlotOrder;
        std::vector<int32_t> byTime;  // sorted by time, rebuilt when stale
        bool byTimeStale = true;
        double maxLengthMs = 0;
    };

    static EventKey keyOf(double channel, int32_t eventID) { return {static_cast<qint64>(channel), eventID}; }
    void freshTables();
    void hideAllPictures();
    void hidePicture(int32_t p);
    void releaseSlot(int32_t s);
    void indexSlot(int32_t s);
    void unindexSlot(int32_t s);
    void rekeySlot(int32_t s, double newChannel, int32_t newEventID);
    void setSlotSelected(int32_t s, bool selected);
    void noteSlotTimes(int32_t s, double timeMs, double lengthMs);
    void updatePicture(int32_t p, const QRect &surfaceRect);
    void showProgress(const QString &title, double factor);
    void hideProgress();
    void sendViewMoved(MsgParametersClass &p);
    // On the project's bus, processing window messages; asEditor False sends as -1 (no sender).
    void sendEdit(int32_t msg, MsgParametersClass &p, bool asEditor = true);
    void createToolBar();
    void handleEventCommand(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);
    bool slotSelected(int32_t s) const;

    bool designerMode_ = true;
    double classID_ = 0;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
    std::shared_ptr<MsgHandlerClass> eventObjMsgHandler_;
    // The subscribers act only while this lives; reset first in the destructor.
    std::shared_ptr<const char> busLifetime_ = std::make_shared<const char>('\0');

    std::vector<ChannelRow> channelRows_;
    int32_t channelRowsCount_ = 0;
    std::vector<EventSlot> eventSlots_;
    std::set<int32_t> freeSlots_;
    QHash<EventKey, int32_t> slotIndex_;
    QHash<qint64, ChannelEvents> channelEvents_;
    QSet<int32_t> selectedSlots_;
    double eventObjIDCounter_ = 0;
    std::vector<PasteChannelMapEntry> pasteChannelMap_;
    int32_t pasteChannelMapCount_ = 0;

    std::vector<EventPicture> eventPic_;
    std::vector<UTIL_EventPicWrapper_Class> eventPicWrappers_;
    std::set<int32_t> hiddenPics_;
    std::set<int32_t> visiblePics_;
    uint64_t zCounter_ = 0;
    uint64_t placePass_ = 0;

    int32_t rowHeight_ = 56;
    double msPerPixel_ = 25;
    double viewStartMS_ = 0;
    double playerTimePosMS_ = -100;
    int32_t movePreviewMS_ = 0;
    double scrollMaxMS_ = 0;
    double scrollUnitMS_ = 1;
    int32_t scrollSmallStepMS_ = 100;
    int32_t scrollLargeStepMS_ = 1000;
    QStringList rowTitles_;
    int32_t timePosLineX_ = NoneValue; // hidden until the first play position
    int32_t rulerMarksDrawn_ = 0;

    QWidget *timeRulerPic_ = nullptr;
    QWidget *mainPicContainer_ = nullptr;
    EventsArea *mainPic_ = nullptr;
    QScrollBar *hScroll1_ = nullptr;
    QScrollBar *vScroll1_ = nullptr;
    QPushButton *hZoomButton_[3] = {};
    QPushButton *vZoomButton_[2] = {};
    EditorProgressBar *progressBarPic_ = nullptr;
    QTimer *timerResizeUpdate_ = nullptr;
    EditorMouse *mouse_ = nullptr; // the event pictures' mouse, drags, hover and click
    TimeRuler *ruler_ = nullptr;
    CoolToolBar *coolToolBar1_ = nullptr; // the editor toolbar, six buttons in one column
    QTimer *rulerTimer_ = nullptr;  // the full ruler 200 ms after scrolling stops
};
