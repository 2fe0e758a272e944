/*
 * Edits the toolbar's slots one at a time through fields that hold a working copy of the slot
 * numbered slot_. ShowSlot fills the fields from the toolbar and ApplySlot writes them back; the
 * arrow buttons apply first and then move. "Insert button" and "Add x" work on the toolbar's
 * stored values directly and neither apply nor reload the fields. The constructor only puts in
 * starting texts, so SelectionChanged must run before the page shows real values. The QPointer
 * turns null when the toolbar is destroyed.
 */
#include "CTB_PropPage.h"

#include "CDPI_Class.h"
#include "CoolToolBar.h"
#include "StdFont.h"
#include "Twips.h"

#include "seams/UiSeams.h"
#include "vb/NumberText.h"
#include "vb/Rounding.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

// A field's number as the toolbar's whole-number parameters take it: the leading number, halves to
// even; none when it does not fit 32 bits (the toolbar then refuses the call).
std::optional<int32_t> fieldNumber(const QString &text) { return vb::CLng(vb::Val(text)); }

} // namespace

CTB_PropPage::CTB_PropPage(CoolToolBar *toolbar, QWidget *parent) : QDialog(parent), toolbar_(toolbar)
{
    setWindowTitle(QStringLiteral("Buttons"));
    // The page was laid out for the toolkit's default font (MS Sans Serif 8), drawn by its stand-in.
    QWidget::setFont(qtFontForStdFont(StdFont(), CDPI_Class::instance().GetDpiY()));
    // A twip is 1/1440 inch, so at 96 DPI 15 twips make a pixel and the page is 281 by 202 pixels.
    setFixedSize(TwipsSize(4215, 3030));
    auto label = [this](const QString &text, QRect where) {
        auto *l = new QLabel(text, this);
        l->setGeometry(where);
        return l;
    };
    auto field = [this](const QString &text, QRect where) {
        auto *f = new QLineEdit(text, this);
        f->setGeometry(where);
        return f;
    };
    auto button = [this](const QString &text, QRect where) {
        auto *b = new QPushButton(text, this);
        b->setGeometry(where);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field
        // would then click one of them.
        b->setAutoDefault(false);
        return b;
    };
    label(QStringLiteral("X:"), TwipsRect(180, 300, 615, 255));
    x_ = field(QStringLiteral("10"), TwipsRect(840, 240, 675, 315));
    label(QStringLiteral("Y:"), TwipsRect(180, 780, 615, 255));
    y_ = field(QStringLiteral("2"), TwipsRect(840, 720, 675, 315));
    label(QStringLiteral("Width:"), TwipsRect(180, 1200, 615, 255));
    width_ = field(QStringLiteral("20"), TwipsRect(840, 1140, 675, 315));
    label(QStringLiteral("Height:"), TwipsRect(180, 1680, 615, 255));
    height_ = field(QStringLiteral("20"), TwipsRect(840, 1620, 675, 315));
    label(QStringLiteral("Caption:"), TwipsRect(2100, 300, 615, 255));
    caption_ = field(QStringLiteral("Button"), TwipsRect(2760, 240, 1395, 315));
    label(QStringLiteral("Special:"), TwipsRect(2100, 720, 615, 255));
    special_ = field(QStringLiteral("0"), TwipsRect(2760, 660, 675, 315));
    enabled_ = new QCheckBox(QStringLiteral("Enabled"), this);
    enabled_->setGeometry(TwipsRect(2100, 1080, 975, 255));
    slotLabel_ = label(QStringLiteral("Button:"), TwipsRect(2040, 1440, 1455, 255));
    previous_ = button(QStringLiteral("<"), TwipsRect(2040, 2460, 495, 375));
    next_ = button(QStringLiteral(">"), TwipsRect(2640, 2460, 495, 375));
    set_ = button(QStringLiteral("Set"), TwipsRect(3240, 2460, 495, 375));
    insert_ = button(QStringLiteral("Insert button"), TwipsRect(120, 2160, 1215, 315));
    addX_ = button(QStringLiteral("Add x"), TwipsRect(120, 2520, 1215, 315));

    connect(previous_, &QPushButton::clicked, this, [this] {
        // Applying must come before moveTo, because ApplySlot writes to whatever slot_ names at
        // that moment. At slot 0 the page stays on 0 and reloads it.
        ApplySlot();
        moveTo(std::max(slot_ - 1, 0));
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        ApplySlot();
        // At slot 16 the next number, 17, exceeds the limit, so the page stays and reloads 16.
        // Without a toolbar the limit is 0 and the number never rises.
        const int32_t last = toolbar_ ? toolbar_->Const_Max_Buttons : 0;
        moveTo(slot_ + 1 > last ? slot_ : slot_ + 1);
    });
    connect(set_, &QPushButton::clicked, this, &CTB_PropPage::ApplySlot);
    connect(insert_, &QPushButton::clicked, this, &CTB_PropPage::insertSlot);
    connect(addX_, &QPushButton::clicked, this, &CTB_PropPage::addX);
}

void CTB_PropPage::SelectionChanged() { ShowSlot(slot_); }
void CTB_PropPage::ApplyChanges() { ApplySlot(); }

void CTB_PropPage::moveTo(int32_t n)
{
    slot_ = n;
    ShowSlot(n);
}

// An unused slot shows the defaults set here (0, 0, 22 by 22, "Button") even if the toolbar still
// stores older values for it. Only the display changes; slot_ is moveTo's job.
void CTB_PropPage::ShowSlot(int32_t n)
{
    slotLabel_->setText(QStringLiteral("Button: ") + QString::number(n));
    int32_t x = 0, y = 0, w = 22, h = 22, special = 0;
    QString caption = QStringLiteral("Button");
    const bool used = toolbar_ && toolbar_->ButtonIsUsed(n);
    if (used)
        toolbar_->GetButtonData(n, x, y, w, h, caption, special);
    enabled_->setChecked(used);
    x_->setText(QString::number(x));
    y_->setText(QString::number(y));
    width_->setText(QString::number(w));
    height_->setText(QString::number(h));
    caption_->setText(caption);
    special_->setText(QString::number(special));
}

// With the box cleared the slot is deleted and the other fields are ignored. Otherwise all five
// numbers must convert, or nothing is written and the slot keeps its old values.
void CTB_PropPage::ApplySlot()
{
    if (!toolbar_)
        return;
    if (!enabled_->isChecked()) {
        toolbar_->DeleteButton(slot_);
        return;
    }
    const std::optional<int32_t> x = fieldNumber(x_->text()), y = fieldNumber(y_->text()),
                                 w = fieldNumber(width_->text()), h = fieldNumber(height_->text()),
                                 special = fieldNumber(special_->text());
    if (x && y && w && h && special)
        toolbar_->AddButton(slot_, *x, *y, *w, *h, caption_->text(), *special);
}

void CTB_PropPage::insertSlot()
{
    if (!toolbar_)
        return;
    // Every slot from the current one up moves one number higher; the last slot's values are lost and
    // the moved slots all come out in use (this page is a design tool; that is how it has always been).
    for (int32_t i = toolbar_->Const_Max_Buttons - 1; i >= slot_; --i) {
        int32_t x, y, w, h, special;
        QString caption;
        if (toolbar_->GetButtonData(i, x, y, w, h, caption, special))
            toolbar_->AddButton(i + 1, x, y, w, h, caption, special);
    }
}

void CTB_PropPage::addX()
{
    if (!toolbar_)
        return;
    const QString answer = corvanta::InputBox(QStringLiteral("Add x"), QString(), QStringLiteral("20"));
    if (answer.isEmpty())
        return;
    const std::optional<int32_t> shift = vb::CLng(vb::Val(answer.trimmed()));
    if (!shift)
        return;
    // Shifts the current slot and all above it; a negative number moves them left. AddButton
    // refuses an X beyond 16 bits, so X 32760 with a shift of 20 stays where it is.
    for (int32_t i = slot_; i <= toolbar_->Const_Max_Buttons; ++i) {
        int32_t x, y, w, h, special;
        QString caption;
        if (toolbar_->GetButtonData(i, x, y, w, h, caption, special))
            toolbar_->AddButton(i, x + *shift, y, w, h, caption, special);
    }
}
