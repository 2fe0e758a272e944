// The player bridge's creation and the transport state it reports.
#include "project/Tambrel_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include "tambrel/TambrelBinding.h"

Tambrel_Class::Tambrel_Class() = default;

std::shared_ptr<Tambrel_Class> Tambrel_Class::Create()
{
    std::shared_ptr<Tambrel_Class> self(new Tambrel_Class());
    // A library that cannot be loaded was reported at start-up, which then ended the program; here it
    // only means there is nothing to empty.
    try {
        tambrel::ClearChannelList();
        tambrel::ClearEventList();
    } catch (const tambrel::BindingError &) {
    }
    self->classID_ = Module1_NewClassID();
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &Tambrel_Class::MsgHandler_MsgReceived);
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);
    return self;
}

int32_t Tambrel_Class::GetTimePos() const
{
    try {
        return tambrel::player_GetTimePos();
    } catch (const tambrel::BindingError &) {
        return 0;
    }
}

bool Tambrel_Class::isPlaying() const
{
    try {
        return tambrel::player_IsPlaying() != 0;
    } catch (const tambrel::BindingError &) {
        return false;
    }
}

void Tambrel_Class::MsgHandler_MsgReceived(int32_t, int32_t, MsgParametersClass &)
{
}
