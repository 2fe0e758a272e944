// The audio browser: the project's wave events in time order, filtered by channel, the properties of
// one event at a time with their apply, a preview of the event alone through the master decode mixer,
// and copy, paste and delete of the shown event. A bus participant of its own (priority 20); every
// change goes out as a bus message.
//
// The implementation is split by concern: frmBrowseAudio.cpp (the window, its controls, showing,
// closing and keys), frmBrowseAudio_List.cpp (the channel filter and the event list),
// frmBrowseAudio_Bus.cpp (the bus reactions), frmBrowseAudio_Properties.cpp (the property boxes and
// their rules), frmBrowseAudio_Apply.cpp (checking and applying the edits), frmBrowseAudio_Preview.cpp
// (the preview and playing from the event) and frmBrowseAudio_Edit.cpp (copy, paste and delete).
#pragma once

#include "aul.h"
#include "bus/MsgParametersClass.h"
#include "seams/AudioBrowserSeam.h"
#include "util/NoneValue.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class MsgHandlerClass;
class ProjectFile_Class;

class frmBrowseAudio : public QWidget, public corvanta::AudioBrowserSeam {
    Q_OBJECT
public:
    static constexpr double BrowseAllChannels = -3000;
    static constexpr double BrowseMusicChannels = -1000;
    static constexpr double BrowseVoiceChannels = -2000;
    static constexpr int32_t EditSpecialID = 40;
    static constexpr int32_t MinPreviewMS = 100;

    struct EventEntry {
        double TimePos = 0;
        QString ListText;
        int32_t EventID = 0;
        double ChannelClassID = 0;
    };

    frmBrowseAudio(std::shared_ptr<ProjectFile_Class> project, std::function<void()> closed);
    ~frmBrowseAudio() override;

    void Show() override;
    void SetFocus() override;
    void Unload() override;

    double ClassID() const { return classID_; }
    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

    // For tests and the window's own commands.
    const std::vector<EventEntry> &Entries() const { return entries_; }
    int32_t SelectedEntry() const { return selectedEntry_; }
    aul_handle PreviewStream() const { return previewStream_; }
    void ChooseFilter(int index);   // as a click on the filter combo
    void ChooseRow(int row);        // as a click on a list row
    void ApplyEventProperties();
    void PlayEvent();
    void Stop();
    void PlayFromEvent();
    void Copy();
    void Paste();
    void Delete();
    void ShowHelp();

    QComboBox *filterCombo() const { return comboBrowseChannel_; }
    QListWidget *eventList() const { return listEvents_; }
    QLineEdit *positionBox() const { return textPosition_; }
    QLineEdit *titleBox() const { return textTitle_; }
    QLineEdit *lengthBox() const { return textLength_; }
    QLineEdit *fadeInBox() const { return textFadeIn_; }
    QLineEdit *fadeOutBox() const { return textFadeOut_; }
    QLineEdit *audioStartBox() const { return textAudioStart_; }
    QLineEdit *audioEndBox() const { return textAudioEnd_; }
    QScrollBar *gainSlider() const { return gain_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr double None = NoneValue;
    static const QString SelectEventText;
    // A typed time in ms; false for text that does not read, a negative time or one beyond 32 bits.
    static bool readTime(const QLineEdit *box, int32_t &ms);

    // The boxes a user can edit; each one is sent only when it was edited.
    enum Field { FPosition, FTitle, FLength, FChannel, FGain, FFadeIn, FFadeOut, FAudioStart, FAudioEnd, FFile, FieldCount };

    void buildWindow();
    void FillChannelFilter();
    void keepFilterText(const std::function<QString(const QString &)> &textToShow);
    void SetBrowseChannel(double FilterID);
    void BuildEventList(double FilterID);
    void refresh();
    int32_t FindEventEntry(double ChannelID, int32_t EventID) const;
    void ClearEventProperties();
    void ShowEventProperties(int32_t Row);
    void setPropertiesEnabled(bool on);
    bool ValidateEventProperties(double &NewPosition, double &NewChannelID, CDC_Event_Wave_Class &EventObj);
    void markEdited(Field f);
    void setBox(QLineEdit *box, int32_t ms, bool thousandths);
    void leaveBox(QLineEdit *box);
    void curFromPosition(QLineEdit *box, Field f, bool thousandths);
    void curAudioStart();
    void audioEndDefault();
    void chooseFile();
    bool eventShown() const;
    void freePreview();
    void selectRowQuietly(int32_t row);

    // Not owned: the project unloads its browser as it ends, so the window never outlives it (and the
    // window must not keep an ended project alive).
    ProjectFile_Class *project_;
    std::function<void()> closed_;
    std::shared_ptr<const void> lifetime_;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
    double classID_ = 0;

    std::vector<EventEntry> entries_;
    double browseChannelID_;
    int32_t selectedEntry_;
    bool propertiesReady_ = false;
    bool edited_[FieldCount] = {};
    double lastUndoChannelID_ = 0;
    int32_t lastUndoEventID_ = 0;
    bool ignoreListClick_ = false;
    bool closedRaised_ = false;
    bool applyingOnLeave_ = false;
    aul_handle previewStream_ = 0;

    QComboBox *comboBrowseChannel_ = nullptr;
    QLabel *labelCurPos_ = nullptr;
    QListWidget *listEvents_ = nullptr;
    QLabel *labelFile_ = nullptr;
    QLineEdit *textPosition_ = nullptr;
    QLineEdit *textTitle_ = nullptr;
    QLineEdit *textLength_ = nullptr;
    QComboBox *comboEventChannel_ = nullptr;
    QScrollBar *gain_ = nullptr;
    QLabel *labelGain_ = nullptr;
    QLineEdit *textFadeIn_ = nullptr;
    QLineEdit *textFadeOut_ = nullptr;
    QLineEdit *textAudioStart_ = nullptr;
    QLineEdit *textAudioEnd_ = nullptr;
    std::vector<QWidget *> tagged_;
};

// The browser of the current project, as the program's dialogs seam creates it; `closed` runs once when
// the window closes. Null without a project.
std::shared_ptr<corvanta::AudioBrowserSeam> CreateAudioBrowserWindow(std::function<void()> closed, QWidget *owner = nullptr);
