// The property boxes of the shown event: filling them, the edits each box marks (only an edited box is
// ever written back), the rules that keep start, end, length and fades consistent when a box is left,
// the "cur" buttons that take the player position, the file chooser and the file's full length.
#include "browser/frmBrowseAudio.h"

#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "seams/FileDialogSeam.h"
#include "seams/MainWindowSeam.h"
#include "seams/UiSeams.h"
#include "util/UtilAudio.h"
#include "util/UtilNumbers.h"
#include "util/UtilTime.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

// The result decides whether ms may be used; callers that carry on after a failure set their own
// default.
bool frmBrowseAudio::readTime(const QLineEdit *box, int32_t &ms)
{
    bool valid = false;
    ms = Util_TimeStringToMS(box->text(), valid, false);
    return valid;
}

void frmBrowseAudio::setPropertiesEnabled(bool on)
{
    for (QWidget *w : tagged_)
        w->setEnabled(on);
}

// Disables the boxes but leaves their text and edit marks. The marks do no harm, since
// ApplyEventProperties stops without a selection and ShowEventProperties resets them.
void frmBrowseAudio::ClearEventProperties()
{
    setPropertiesEnabled(false);
    selectedEntry_ = NoneValue;
    propertiesReady_ = false;
}

void frmBrowseAudio::setBox(QLineEdit *box, int32_t ms, bool thousandths)
{
    box->setText(Util_FormatTimeMS(ms, thousandths));
}

// Counts a change just while propertiesReady_ is set. Code that fills boxes lowers that flag
// first, so its own texts are not taken for user edits.
void frmBrowseAudio::markEdited(Field f)
{
    if (propertiesReady_)
        edited_[f] = true;
}

// Row must be a valid index into entries_. The flag stays down until the boxes are filled and the
// marks cleared, so a freshly shown event has no pending edits.
void frmBrowseAudio::ShowEventProperties(int32_t Row)
{
    selectedEntry_ = Row;
    propertiesReady_ = false;
    setPropertiesEnabled(true);
    const EventEntry &row = entries_[static_cast<size_t>(Row)];
    std::shared_ptr<CDC_Event_Wave_Class> obj;
    if (const auto channel = project_->Chn_GetChannelClassObj_by_ID(row.ChannelClassID))
        channel->CDC->GetEventOBJ(row.EventID, obj);
    // The list no longer matches the project, so it is rebuilt. That invalidates the row
    // reference, hence the immediate return.
    if (!obj) {
        ClearEventProperties();
        SetBrowseChannel(browseChannelID_);
        return;
    }
    // A bare file name is shown as the path found for it; if none is found, the stored text
    // appears.
    labelFile_->setText(project_->FixAudioFilePath(obj->FilePath).value_or(obj->FilePath));
    labelFile_->adjustSize();
    // Shown to the millisecond: a box the user leaves alone is never written back.
    setBox(textPosition_, static_cast<int32_t>(std::lround(row.TimePos)), true);
    setBox(textLength_, obj->EndMS - obj->StartMS, true);
    textTitle_->setText(obj->Title);
    comboEventChannel_->clear();
    for (int32_t i = 0; i < project_->Chn_GetChannelClass_TotalN(); ++i)
        if (const auto channel = project_->Chn_GetChannelObj_by_Index(i))
            comboEventChannel_->addItem(channel->Title, channel->ClassID());
    comboEventChannel_->setCurrentIndex(comboEventChannel_->findData(row.ChannelClassID));
    // A factor of 0 or less has no decibel value and shows as 0 dB. Others are rounded and held to
    // 0 to 12: 5.6 dB shows as 6, 14 dB as 12.
    const double dB = obj->GainFactor > 0 ? std::nearbyint(Util_GainFactorToDB(obj->GainFactor)) : 0;
    gain_->setValue(static_cast<int>(Util_Clamp(dB, 0, 12)));
    labelGain_->setText(QStringLiteral("%1 dB").arg(gain_->value()));
    labelGain_->adjustSize();
    // A stored value below 0 shows as 0, which validation turns back into NoneValue.
    setBox(textFadeIn_, std::max(obj->fadeIn_EndMS, 0), true);
    setBox(textFadeOut_, std::max(obj->fadeOut_StartMS, 0), true);
    setBox(textAudioStart_, obj->StartMS, true);
    setBox(textAudioEnd_, obj->EndMS, true);
    std::fill(std::begin(edited_), std::end(edited_), false);
    propertiesReady_ = true;
}

// Runs one rule, for the box being left, and just if that box was edited and reads. Unreadable
// text is left as it is for the validation to report.
void frmBrowseAudio::leaveBox(QLineEdit *box)
{
    if (!box->isEnabled() || !propertiesReady_)
        return;
    int32_t start = 0, end = 0, length = 0, fadeIn = 0, fadeOut = 0;
    propertiesReady_ = false;
    if (box == textAudioStart_ && edited_[FAudioStart] && readTime(textAudioStart_, start) && readTime(textAudioEnd_, end)) {
        // The event keeps at least 10 ms: with end 5000, a typed start of 4995 becomes 4990 and
        // the length 10.
        if (start > end - 10) {
            start = std::max(end - 10, 0);
            setBox(textAudioStart_, start, true);
        }
        setBox(textLength_, end - start, true);
        // Set directly, since markEdited does nothing while propertiesReady_ is down. The mark
        // matters because validation also rechecks the fades when the length is edited.
        edited_[FLength] = true;
    } else if (box == textAudioEnd_ && edited_[FAudioEnd] && readTime(textAudioEnd_, end) && readTime(textAudioStart_, start)) {
        if (end < start + 10) {
            end = start + 10;
            setBox(textAudioEnd_, end, true);
        }
        setBox(textLength_, end - start, true);
        edited_[FLength] = true;
    } else if (box == textLength_ && edited_[FLength] && readTime(textLength_, length)) {
        // An unreadable start counts as 0, so the end then equals the length. With start 2000, a
        // length of 3000 puts the end at 5000.
        if (!readTime(textAudioStart_, start))
            start = 0;
        setBox(textAudioEnd_, start + length, true);
        edited_[FAudioEnd] = true;
    } else if (box == textFadeIn_ && edited_[FFadeIn] && readTime(textFadeIn_, fadeIn)) {
        // The fade just edited wins and the other gives way by 10 ms: fade in 800 against fade out
        // 500 moves the fade out to 810. A fade out of 0 means none and is left alone.
        if (readTime(textFadeOut_, fadeOut) && fadeOut > 0 && fadeOut < fadeIn) {
            setBox(textFadeOut_, fadeIn + 10, true);
            edited_[FFadeOut] = true;
        }
    } else if (box == textFadeOut_ && edited_[FFadeOut] && readTime(textFadeOut_, fadeOut)) {
        // The reverse case: a fade out typed as 300 against fade in 800 pulls the fade in back to
        // 290.
        if (readTime(textFadeIn_, fadeIn) && fadeOut > 0 && fadeOut < fadeIn) {
            setBox(textFadeIn_, std::max(fadeOut - 10, 0), true);
            edited_[FFadeIn] = true;
        }
    }
    propertiesReady_ = true;
}

// A "cur" button: the box takes the player position less the event's typed position (not below 0),
// then the box's leave rule runs.
void frmBrowseAudio::curFromPosition(QLineEdit *box, Field f, bool thousandths)
{
    int32_t position = 0;
    if (!readTime(textPosition_, position)) {
        MsgBox(QStringLiteral("Invalid Position (Property) value\r\nCorrect the value to use the CUR button"), MsgButtons::OkOnly,
               MsgIcon::Exclamation);
        return;
    }
    setBox(box, std::max(project_->Player_LTimePos() - position, 0), thousandths);
    // Must come before leaveBox, which skips a box without its edit mark.
    markEdited(f);
    leaveBox(box);
}

// Cuts the event's front at the player position: the event starts there, its end stays in place.
void frmBrowseAudio::curAudioStart()
{
    if (!eventShown())
        return;
    const EventEntry &row = entries_[static_cast<size_t>(selectedEntry_)];
    std::shared_ptr<CDC_Event_Wave_Class> obj;
    project_->util_GetEvent_OBJ(row.ChannelClassID, row.EventID, obj);
    if (!obj)
        return;
    // Position and audio start are worked out from the stored event, not from the boxes, so an
    // unapplied position does not shift the cut.
    const double stored = project_->util_GetEvent_TimePos(row.ChannelClassID, row.EventID);
    // Both values move by the same distance. An event at 10000 playing audio 2000 to 8000, cut at
    // 11500, starts at 11500 with audio 3500; its length drops to 4500 and it still ends at 16000.
    // A player position before the event gives a negative shift and extends the front.
    const int64_t shift = std::llround(project_->Player_LTimePos() - stored);
    const int64_t position = std::llround(stored + static_cast<double>(shift));
    const int64_t start = obj->StartMS + shift;
    QString error;
    // Checked before a box is touched, so a refused cut leaves the boxes as they were.
    if (start < 0)
        error = QStringLiteral("Error: Audio start < 0");
    else if (position < 0)
        error = QStringLiteral("Error: Position < 0");
    else if (obj->EndMS - start < 10)
        error = QStringLiteral("Error: Event length < ") + Util_FormatTimeMS(10, true);
    if (!error.isEmpty()) {
        MsgBox(error, MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    setBox(textPosition_, static_cast<int32_t>(position), true);
    setBox(textAudioStart_, static_cast<int32_t>(start), true);
    markEdited(FPosition);
    markEdited(FAudioStart);
    // Recalculates the length from the new start, which is what keeps the event's end in place.
    leaveBox(textAudioStart_);
}

void frmBrowseAudio::chooseFile()
{
    static const QList<corvanta::FileType> types = {
        {QStringLiteral("Audio files"), QStringLiteral("*.wav;*.mp3;*.wma")},
        {QStringLiteral("Wave files"), QStringLiteral("*.wav")},
        {QStringLiteral("MP3 files"), QStringLiteral("*.mp3")},
        {QStringLiteral("Windows media audio files"), QStringLiteral("*.wma")},
        {QStringLiteral("All files"), QStringLiteral("*.*")},
    };
    corvanta::Ui().mainWindow().SetEnabled(false);
    const QString path = corvanta::Ui().fileDialogs().openFile(QStringLiteral("Add audio file"), types);
    // Enabled again before the path is tested, so a cancelled dialog does not leave the main
    // window locked.
    corvanta::Ui().mainWindow().SetEnabled(true);
    if (path.isEmpty())
        return;
    labelFile_->setText(path);
    labelFile_->adjustSize();
    // Marks the file for the next apply; the audio start, end and length boxes keep their values.
    markEdited(FFile);
}

// Uses the file named in the label, so a newly chosen file counts before it is applied. For a
// 30000 ms file and start 2000, the end becomes 30000 and the leave rule sets the length to 28000.
void frmBrowseAudio::audioEndDefault()
{
    if (!eventShown())
        return;
    const int32_t length = Util_GetAudioFileLengthMS(labelFile_->text());
    if (length < 0) {
        MsgBox(QStringLiteral("Error loading file: ") + labelFile_->text());
        return;
    }
    setBox(textAudioEnd_, length, true);
    markEdited(FAudioEnd);
    leaveBox(textAudioEnd_);
}
