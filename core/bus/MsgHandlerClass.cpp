// The bus subscriber: sender filter, inside-handler bookkeeping and the weakly held owner.
#include "bus/MsgHandlerClass.h"

#include "bus/ClassIDCounter.h"

MsgHandlerClass::MsgHandlerClass()
    : classID_(Module1_NewClassID())
{
}

void MsgHandlerClass::SetOwner(std::weak_ptr<const void> ownerLifetime, MsgReceivedFn onMsgReceived)
{
    owner_ = std::move(ownerLifetime);
    ownerBound_ = true;
    onMsgReceived_ = onMsgReceived ? std::make_shared<const MsgReceivedFn>(std::move(onMsgReceived)) : nullptr;
}

void MsgHandlerClass::PassMsg(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    if (FilterMsgs_From_ClassID_Enabled && SenderClass_ID == FilterMsgs_workID)
        return;

    // A nested delivery may release the last other reference to this subscriber (its project replaced
    // by New or Open from a pending click); keep it alive until this call is over.
    const auto self = weak_from_this().lock();

    struct InsideGuard {
        MsgHandlerClass &h;
        explicit InsideGuard(MsgHandlerClass &handler) : h(handler)
        {
            h.insideEventHandle_ = true;
            ++h.insideEventHandleCounter_;
        }
        ~InsideGuard()
        {
            --h.insideEventHandleCounter_;
            if (h.insideEventHandleCounter_ < 1)
                h.insideEventHandle_ = false;
        }
    } guard(*this);

    // Held, so that an owner rebinding itself from inside its handler does not destroy the function
    // that is running.
    const auto owner = owner_.lock();
    const std::shared_ptr<const MsgReceivedFn> fn = onMsgReceived_;
    if (owner && fn)
        (*fn)(SenderClass_ID, Msg, Parameters);
}
