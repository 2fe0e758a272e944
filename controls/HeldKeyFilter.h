// A held key as Windows delivers it: repeated presses and one release at the end. X11 repeats a held
// key as release/press pairs, and Qt marks only the pairs it happens to see together as auto-repeats;
// most come unmarked, so a handler that acts on a key's release would act again and again while the
// key is held. This application-wide filter holds each release back until the events already waiting
// have been delivered: a press of the same key that follows at once makes it a repeat, and the release
// is dropped; otherwise it is delivered to the widget it was meant for. UI thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;

class HeldKeyFilter final : public QObject {
public:
    // How long a release waits for the press of a repeat. The two come from the X server together; the
    // wait only covers Qt reading them from the connection in two goes. No one lets go of a key and
    // presses it again this fast.
    static constexpr int ReleaseWaitMs = 30;

    // Puts a held-back release's delivery off; `deliver` runs it when no press has followed by then.
    using Scheduler = std::function<void(std::function<void()> deliver)>;

    // The program's filter, made and installed on the application at the first call.
    static HeldKeyFilter &install();
    // Whether a press (or the shortcut check Qt makes before it) repeats a key that is still held: Qt
    // marked it, or it follows a release of the same key that is held back or was found to be a repeat.
    // False while no filter is installed.
    static bool isRepeat(const QKeyEvent &event);
    // The physical key: the same for a key's press and release whatever the modifiers make of it
    // (Shift+2 and 2 are one key). X11's key code where the window system gives one.
    static int physicalKey(const QKeyEvent &event);

    // Null puts back the default: a timer of ReleaseWaitMs on the UI thread's event loop.
    void setScheduler(Scheduler scheduler);
    // Delivers every release held back so far, in order.
    void deliverHeld();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HeldKeyFilter(QObject *parent);
    struct HeldRelease {
        uint64_t serial;
        int key;
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
    };
    void hold(QObject *receiver, const QKeyEvent &release);
    void deliverUpTo(uint64_t serial);
    bool isHeldBack(int key) const;
    bool repeatsHeldKey(const QKeyEvent &event) const;

    Scheduler scheduler_;
    std::vector<HeldRelease> held_;
    // Keys whose last release was found to be a repeat's: still held.
    std::vector<int> repeating_;
    uint64_t nextSerial_ = 1;
};
