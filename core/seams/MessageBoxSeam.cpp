// The default button of each of VB's button sets, which is also what a headless run answers.
#include "seams/MessageBoxSeam.h"

namespace corvanta {

MsgAnswer defaultAnswer(const MessageBoxRequest &request)
{
    static const MsgAnswer sets[][3] = {
        {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok},
        {MsgAnswer::Ok, MsgAnswer::Cancel, MsgAnswer::Cancel},
        {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore},
        {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel},
        {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No},
        {MsgAnswer::Retry, MsgAnswer::Cancel, MsgAnswer::Cancel},
    };
    const int set = static_cast<int>(request.buttons);
    const int button = request.defaultButton >= 1 && request.defaultButton <= 3 ? request.defaultButton - 1 : 0;
    return set >= 0 && set <= 5 ? sets[set][button] : MsgAnswer::Ok;
}

} // namespace corvanta
