/*
 * Builds the whole list in the constructor and then hands it out entry by entry, so later changes
 * to the project do not show in it. A null project gives an empty list.
 */
#include "UTIL_GenChannelsSubMenu.h"

#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "util/NoneValue.h"

UTIL_GenChannelsSubMenu::UTIL_GenChannelsSubMenu(const ProjectFile_Class *project)
{
    if (!project)
        return;
    const double selected[] = {project->Selected_MusicChannel(), project->Selected_VoiceChannel()};
    for (double id : selected) {
        if (id != NoneValue)
            entries_.push_back({project->util_GetChannelTitle(id) + QStringLiteral(" (selected)"), id});
    }
    if (!entries_.empty())
        entries_.push_back({QStringLiteral("-"), 0});
    for (int32_t i = 0; i < project->Chn_GetChannelClass_TotalN(); ++i) {
        const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(i);
        // Channels already listed on top are left out: with A, B, C and C selected as voice
        // channel, the list is "C (selected)", "-", A, B.
        if (channel && channel->ClassID() != selected[0] && channel->ClassID() != selected[1])
            entries_.push_back({channel->Title, channel->ClassID()});
    }
}

bool UTIL_GenChannelsSubMenu::GetNextItem(QString &Caption, double &Channel)
{
    if (readPos_ >= entries_.size())
        return false;
    Caption = entries_[readPos_].caption;
    Channel = entries_[readPos_].channel;
    ++readPos_;
    return true;
}
