// The picture toolbar's "Buttons" page: edits one slot at a time (position, size, caption, special value
// and whether the slot is in use) through the toolbar's public slot calls, and shifts a run of slots up
// by one number ("Insert button") or sideways ("Add x"). There is no form designer on Linux: developers
// open it on a live toolbar with Ctrl+Shift+double-click when the program folder holds debug.txt, or
// through CoolToolBar::showPropertyPage. Fields are laid out in twips scaled to the screen DPI.
// UI thread only.
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>

class CoolToolBar;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTB_PropPage : public QDialog {
    Q_OBJECT

public:
    explicit CTB_PropPage(CoolToolBar *toolbar, QWidget *parent = nullptr);

    // The host's notices: the page is shown or the selection changed; apply.
    void SelectionChanged();
    void ApplyChanges();

    int32_t currentSlot() const { return slot_; }

    // The page's fields, for tests.
    QLineEdit *xField() const { return x_; }
    QLineEdit *yField() const { return y_; }
    QLineEdit *widthField() const { return width_; }
    QLineEdit *heightField() const { return height_; }
    QLineEdit *captionField() const { return caption_; }
    QLineEdit *specialField() const { return special_; }
    QCheckBox *enabledBox() const { return enabled_; }
    QLabel *slotLabel() const { return slotLabel_; }
    QPushButton *previousButton() const { return previous_; }
    QPushButton *nextButton() const { return next_; }
    QPushButton *setButton() const { return set_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *addXButton() const { return addX_; }

private:
    void ShowSlot(int32_t n);
    void ApplySlot();
    void moveTo(int32_t n);
    void insertSlot();
    void addX();

    QPointer<CoolToolBar> toolbar_;
    int32_t slot_ = 0;
    QLineEdit *x_, *y_, *width_, *height_, *caption_, *special_;
    QCheckBox *enabled_;
    QLabel *slotLabel_;
    QPushButton *previous_, *next_, *set_, *insert_, *addX_;
};
