// Message boxes as core shows them: the text verbatim (CR LF as line breaks), VB's button sets and
// icons, and the answer. Real runs show a Qt box; tests record the boxes and script the answers.
#pragma once

#include <QString>

namespace corvanta {

// Numbers as VB's MsgBox styles and results, so the values read like the messages they come from.
enum class MsgButtons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    QString text;
    MsgButtons buttons = MsgButtons::OkOnly;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1; // 1-based, as VB's vbDefaultButton1..3
    QString caption;       // empty: the application's title
};

// The answer Enter would give: the default button of the set.
MsgAnswer defaultAnswer(const MessageBoxRequest &request);

class MessageBoxSeam {
public:
    virtual ~MessageBoxSeam() = default;
    // Modal; returns the button pressed. UI thread.
    virtual MsgAnswer show(const MessageBoxRequest &request) = 0;
};

} // namespace corvanta
