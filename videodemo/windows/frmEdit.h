// The script editor: the script as a list of rows, the commands that add, move, delete and change
// events, the fields of the current event (the time applied after a pause in typing), the video
// preview, the file commands and undo and redo. It keeps no copy of the script: every command works
// on the program's one script and then refreshes the rows from it.
//
// Unlike the editor this replaces: opening a script or starting a new one empties undo and redo;
// New, Open and closing ask before unsaved edits are lost; a script without a video unloads the old
// one; the saved video path is the path of the video shown; the 10 ms position sampling behind
// "Cursor" runs all the time; the last file is kept in the user's configuration folder.
//
// The code is split by concern: frmEdit.cpp builds the window and closes it, frmEdit_List.cpp keeps
// the rows and the selection, frmEdit_Commands.cpp the event commands, frmEdit_Fields.cpp the fields of
// the current event, frmEdit_Undo.cpp undo and redo, frmEdit_Video.cpp the video preview and
// frmEdit_Files.cpp the file commands and the last file.
#pragma once

#include "windows/UndoClass.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollBar;

namespace plivet {

class PlivetApp;

class frmEdit final : public QWidget {
    Q_OBJECT
public:
    // Indexes of the add buttons and the file commands.
    enum AddIndex { AddText = 0, AddPause = 1, AddResume = 2, AddSkip = 3, AddTextButton = 4, AddBookmark = 5 };
    enum FileIndex { FileSave = 0, FileOpen = 1, FileSaveAs = 2, FileNew = 3 };
    static constexpr int TimeEditDelayMs = 1500;

    explicit frmEdit(PlivetApp &app);
    ~frmEdit() override;

    // The file commands (New, Open, Save, Save as...).
    void Command14_Click(int index);
    void LoadVideoButton_Click();
    void CreateNewFile();
    void UpdateList(std::int32_t UpdateSingleEvent, bool ClearList, bool ClearSelection);
    void LoadLRUFile();
    void SaveLRUFile();
    // Reads a script into the program's script, whole or not at all, and shows it: rows, the video
    // path, "Relative path" and the video, in that order. quiet: no message on failure. A video that
    // cannot be loaded (missing, or a path the player must not open) is reported on its own and the
    // script stays loaded.
    bool loadScript(const QString &path, bool quiet);
    // Unsaved edits: asks whether to save them. True when the caller may go on.
    bool maybeSave(QWidget *owner);
    bool isModified() const { return modified_; }
    // The player starts the bar's 1 s steps when it plays and stops them when it stops.
    void setPlayingTimers(bool playing);

    // Commands.
    void addEvent(int index);
    void moveEvents(bool down);
    void deleteEvents();
    void clearSelection();
    void invertSelection();
    void switchTextMode();
    void shiftSelectedTimes(bool subtract);
    void undo();
    void redo();
    void stepValue(bool subtract);
    void stepTime(bool subtract);
    void cursorClicked();
    void applyPendingTime();
    void previewPlayPause();
    void timer1Tick();
    void timer2Tick();

    QString CurFile;
    std::int32_t LastEditedID = 2147483647;
    // Shift held at this moment (tests put their own answer here).
    std::function<bool()> IsShiftDown;

    QListWidget *list() const { return list_; }
    QPlainTextEdit *text1() const { return text1_; }
    QLineEdit *text2() const { return text2_; }
    QLineEdit *text3() const { return text3_; }
    QLineEdit *text4() const { return text4_; }
    QLineEdit *text5() const { return text5_; }
    QCheckBox *relativePath() const { return relative_; }
    QLabel *videoPosLabel() const { return label8_; }
    QLabel *videoLengthLabel() const { return label6_; }
    QScrollBar *positionBar() const { return hscroll2_; }
    const QTimer &timeEditTimer() const { return text3UpdateList_; }
    const QTimer &positionTimer() const { return timer1_; }
    const UndoStacks &undoStacks() const { return undo_; }
    const ListItemArray &ListItems() const { return listItems_; }
    // Selects exactly the rows of these events (as the user would by clicking).
    void selectEvents(const QList<std::int32_t> &ids);
    // Makes the row of this event current (a click on it).
    void clickEvent(std::int32_t id);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static constexpr std::int32_t NoEvent = NoLinkID;

    void buildWindow();
    UndoClass snapshot() const;
    void restore(UndoClass snapshot);
    void PushUndo(bool ClearRedo);
    void startEventCommand();
    void gatherUndo();
    void listClick();
    void ReadListSelection();
    void loadCurrentEvent();
    std::int32_t currentEventID() const;
    QList<std::int32_t> rowIDs() const;
    QList<std::int32_t> selectedIDs() const;
    // The current event when a field change is to be stored (after the undo gathering), else null.
    ScriptEventRecord *fieldEditTarget();
    void text1Changed();
    void text2Changed();
    void text3Changed();
    void positionBarChanged(int value);
    bool saveTo(const QString &path);
    // No video in the player, its length 0.
    void showNoVideo();
    QString lruPath() const;
    void setCaptionFor(const QString &path);

    PlivetApp &app_;
    UndoStacks undo_;
    ListItemArray listItems_;
    bool fillingFields_ = false;
    QString pendingTimeText_;
    std::int32_t pendingTimeID_ = 2147483647;
    bool updatingList_ = false;
    bool syncingScroll_ = false;
    bool modified_ = false;
    double lastVideoPos_ = 0;

    QListWidget *list_;
    QPlainTextEdit *text1_;
    QLineEdit *text2_, *text3_, *text4_, *text5_;
    QCheckBox *relative_;
    QLabel *label8_, *label6_;
    QScrollBar *hscroll2_;
    QTimer timer1_, timer2_, text3UpdateList_;
};

} // namespace plivet
