// The script runner: plays a script against the script clock. Stepped every 10 ms by a timer while
// playing, it reads the clock's time and, as each display event's script time comes, shows a text,
// skips ahead, or shows a text of pages and waits for Next. It never waits or pumps events itself: the
// player window hears what to show through signals and drives the runner with Play, Stop, JumpToPos
// and Next between two steps.
//
// Rules chosen on purpose:
// - Playing ends when script time reaches the script's length (not only once it passes it, which the
//   end of a video usually does not), or when the video stands at its end outside every block.
// - A Skip seconds event that would not move forward (a value of 0 or less) is passed over instead of
//   jumping onto itself forever.
// - A jump shows the text that normal play would be showing there: each passed Text replaces both the
//   text and its end, so a text that had already ended is not brought back.
// - An empty Text [button] text is one empty page.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdint>

class VideoPosWrapperClass;

namespace plivet {
class ScriptDocument;
}

class PlayerClass final : public QObject {
    Q_OBJECT
public:
    enum class Finish { Stopped, EndOfScript, WaitingForNext };
    Q_ENUM(Finish)

    static constexpr int StepIntervalMs = 10;
    // No timed text is showing.
    static constexpr double NoTextEnd = 2147483647.0;
    // A Text [button]'s last page stays this long, in script time, after playing resumes.
    static constexpr double ButtonTextHoldSec = 0.5;
    // Next after the last page plays on unless the script is this close to its end.
    static constexpr double NearEndSec = 0.5;

    PlayerClass(plivet::ScriptDocument &script, VideoPosWrapperClass &clock, QObject *parent = nullptr);

    // Gives the events their script times and the clock its blocks. Returns the timing's error text
    // (empty for a sound script), for the caller to show.
    QString LoadData();
    // Moves clock and runner to NewPos (clamped to the script) and shows the text that would be
    // showing there.
    void JumpToPos(double NewPos);
    // Starts the clock and the steps; returns at once. finished() tells when playing ends.
    void Play();
    // Playing ends at the next step.
    void Stop() { stopPlayback_ = true; }
    bool IsPlaying() const { return playing_; }
    // Next on a waiting Text [button]: the next page, or, after the last, plays on.
    void Next();

    // One pass of the play loop (the timer's work; tests call it directly). False once playing ended.
    bool step();

    double TextEndTime() const { return textEndTime_; }
    int NextEvent() const { return nextEvent_; }
    // The pages of the last Text [button], last page in slot 0; ButtonPageIndex is the slot Next shows
    // next, below 0 once all were shown.
    const QStringList &ButtonPages() const { return buttonPages_; }
    int ButtonPageIndex() const { return buttonPageIndex_; }

signals:
    // Show the text in the panel and flash the bars.
    void showText(const QString &text);
    // Empty the panel and hide Next.
    void clearText();
    // A page of a Text [button]: with pagesLeft the number of pages after it. The first page comes
    // with the flash bars, Next and the "Auto Paused" box.
    void showPage(const QString &page, int pagesLeft);
    // Next after the last page: hide Next and the "Auto Paused" box.
    void pagesDone();
    // Playing has ended and the clock is paused.
    void finished(PlayerClass::Finish reason);

private:
    static bool IsDisplayEvent(std::int16_t kind);
    void ClearText();
    void ShowText(const QString &text);
    void ShowButtonText(const QString &text);
    void advance();
    void finish(Finish reason);
    // One pass without its wait; true when a skip asks for the next pass at once.
    bool pass(bool &ended);

    plivet::ScriptDocument &script_;
    VideoPosWrapperClass &clock_;
    QTimer timer_;
    bool stopPlayback_ = false;
    bool playing_ = false;
    double textEndTime_ = NoTextEnd;
    int nextEvent_ = -1;
    QStringList buttonPages_;
    int buttonPageIndex_ = -1;
};
