// What the picture controls share with their holders, the way QAbstractSlider carries what Qt's
// sliders share: the events a holder sees (Click, MouseDown, MouseMove, MouseUp with the arguments of
// VbMouse.h) and PropertyChanged, the bag key of a stored property just set, so the holder saves it.
// The plain mouse handling raises every mouse event and clicks when a press is followed by a release
// over the control; a control with its own mouse rules overrides the handlers and keeps to the
// helpers below. UI thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QMouseEvent;

class UserControl : public QWidget {
    Q_OBJECT
public:
    explicit UserControl(QWidget *parent = nullptr);

signals:
    void Click();
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void PropertyChanged(const QString &key);

protected:
    // Every event raised; a press (the second one of a double click too) arms a click, the release
    // over the control that follows raises it after MouseUp.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // MouseDown (a press or the second press of a double click), MouseMove or MouseUp for the event.
    void raiseMouseEvent(const QMouseEvent *event);
    // VB's Click: a press says whether it starts one; the next release raises Click when it is over
    // the control and the press did.
    void armClick(bool pressStartsClick) { clickArmed_ = pressStartsClick; }
    void clickOnRelease(const QMouseEvent *event);

    void report(const QString &key) { emit PropertyChanged(key); }
    // A stored property: store it, report it.
    template <class Field, class Value>
    void setStored(Field &field, const Value &value, const QString &key)
    {
        field = value;
        report(key);
    }
    // A stored property the picture shows: store it, repaint later, report it.
    template <class Field, class Value>
    void setShown(Field &field, const Value &value, const QString &key)
    {
        field = value;
        update();
        report(key);
    }

private:
    bool clickArmed_ = false;
};
