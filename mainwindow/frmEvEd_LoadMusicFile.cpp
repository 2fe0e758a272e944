/*
 * Asks where a piece of music is to be placed: at the start, at the player's position or after an
 * existing event. The constructor fills the combo box and ends_ side by side, one end time per
 * row, and ok() turns the chosen option into position_. ask() wraps this in a modal run with the
 * main window disabled, then hands position() to the caller.
 */
#include "frmEvEd_LoadMusicFile.h"

#include "FixedFrame.h"

#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilTime.h"
#include "vb/Rounding.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

frmEvEd_LoadMusicFile::frmEvEd_LoadMusicFile(const ProjectFile_Class &project, QWidget *parent)
    : QDialog(parent), project_(project)
{
    setWindowTitle(QStringLiteral("Load music file"));
    setFixedSize(332, 92);
    setFixedFrame(this);
    (new QLabel(QStringLiteral("Position:"), this))->setGeometry(4, 4, 49, 13);
    const int32_t now = project.Player_LTimePos();
    options_[0] = new QRadioButton(QStringLiteral("Start (0:00.0)"), this);
    options_[1] = new QRadioButton(QStringLiteral("Current (") + Util_MSToTimeString(now) + QLatin1Char(')'), this);
    options_[2] = new QRadioButton(QStringLiteral("After:"), this);
    options_[0]->setGeometry(56, 4, 113, 17);
    options_[1]->setGeometry(56, 24, 160, 17);
    options_[2]->setGeometry(56, 48, 60, 17);
    options_[0]->setChecked(true);
    // At position 0 "Current" would mean the same as "Start", so it cannot be chosen.
    options_[1]->setEnabled(now != 0);

    events_ = new QComboBox(this);
    events_->setEditable(true);
    events_->setGeometry(72, 68, 257, 21);
    events_->setEnabled(false);
    for (int32_t c = 0; c < project.Chn_GetMusicChannel_TotalN(); ++c) {
        const std::shared_ptr<Channel_Class> channel = project.Chn_GetMusicChannelObj_by_Index(c);
        if (!channel || !channel->CDC)
            continue;
        struct Entry {
            double start;
            double end;
            QString title;
        };
        // Collected and sorted per music channel, so the list runs channel by channel and by start
        // time only within each.
        std::vector<Entry> entries;
        for (int32_t id = channel->CDC->GetFirstEvent_ID(); id != -1; id = channel->CDC->GetNextEvent_ID(id)) {
            int32_t type = 0;
            double start = 0;
            std::shared_ptr<CDC_Event_Wave_Class> event;
            channel->CDC->GetEventOBJ(id, event);
            // Events of a type other than 0, or without a wave object, are left out of the list.
            if (!channel->CDC->GetEventData(id, type, start) || type != 0 || !event)
                continue;
            // The end is start plus length: a start of 2000 and a length of 3500 give 5500.
            entries.push_back({start, start + project.util_GetEvent_Length(channel->ClassID(), id), event->Title});
        }
        // Stable, so events with the same start keep the order in which the channel returned them.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.start < b.start; });
        for (const Entry &entry : entries) {
            const QString title = entry.title.isEmpty() ? QStringLiteral("--") : entry.title;
            // Rounding is for the label only: an end of 1500.5 is shown as 1500, while ends_ keeps
            // 1500.5. Both lists must grow together, as ok() uses the row as index into ends_.
            events_->addItem(title + QStringLiteral(" (") + Util_MSToTimeString(static_cast<int32_t>(vb::RoundHalfEven(entry.end))) + QLatin1Char(')'));
            ends_.push_back(entry.end);
        }
    }
    // The first event is chosen already, so "After:" and Ok place the music after it; with no event
    // there is nothing to come after.
    if (events_->count() == 0) {
        events_->setCurrentIndex(-1);
        options_[2]->setEnabled(false);
    } else {
        events_->setCurrentIndex(0);
    }
    connect(options_[2], &QRadioButton::toggled, events_, [this](bool on) { events_->setEnabled(on && !ends_.empty()); });

    auto *okButton = new QPushButton(QStringLiteral("Ok"), this);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    okButton->setGeometry(264, 0, 65, 25);
    cancelButton->setGeometry(264, 28, 65, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &frmEvEd_LoadMusicFile::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void frmEvEd_LoadMusicFile::ok()
{
    if (options_[0]->isChecked()) {
        position_ = 0;
    } else if (options_[1]->isChecked()) {
        // Read afresh, so if the player has moved since the dialog opened, the position at the
        // click counts and not the one in the label.
        position_ = project_.Player_LTimePos();
    } else {
        // Only an entry of the list counts, not a typed text.
        const int at = events_->currentIndex();
        // An editable box can keep its current row while its text is changed, so with row 0 chosen
        // and one letter edited the index is still 0; comparing the texts catches that.
        if (at < 0 || at >= static_cast<int>(ends_.size()) || events_->currentText() != events_->itemText(at)) {
            corvanta::MsgBox(QStringLiteral("Please select an event from the list"));
            return;
        }
        position_ = ends_[static_cast<size_t>(at)];
    }
    accept();
}

double frmEvEd_LoadMusicFile::ask(const ProjectFile_Class &project)
{
    corvanta::Ui().mainWindow().SetEnabled(false);
    frmEvEd_LoadMusicFile dialog(project);
    dialog.exec();
    // Enabled before SetFocus, since a disabled window cannot take the focus.
    corvanta::Ui().mainWindow().SetEnabled(true);
    corvanta::Ui().mainWindow().SetFocus();
    return dialog.position();
}
