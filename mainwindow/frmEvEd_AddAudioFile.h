// The "Add audio file" dialog: proposes the file's name as title, the first channel and the player's
// position; Add copies a file from a removable drive into the audio folder, records the undo entry and
// sends the add message. How it closed (1 added, 0 cancelled) goes to the callback given at creation.
#pragma once

#include "seams/AddAudioFileSeam.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class frmEvEd_AddAudioFile : public QDialog {
    Q_OBJECT

public:
    explicit frmEvEd_AddAudioFile(std::function<void(int32_t)> closed, QWidget *owner = nullptr);

    void SetFilePath(const QString &NewValue);
    QLineEdit *titleBox() const { return Text1; }
    QComboBox *channelBox() const { return Combo1; }
    QLineEdit *positionBox() const { return Text2; }
    QPushButton *addButton() const { return Command1; }
    QPushButton *cancelButton() const { return Command2; }
    int32_t ButtonClicked() const { return buttonClicked_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void Command1_Click();
    void Command2_Click();

    std::function<void(int32_t)> closed_;
    QString filePath_;
    int32_t buttonClicked_ = 0;
    bool closedReported_ = false;
    QLineEdit *Text1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QWidget *WaitPic = nullptr;
};

// The seam core holds: the dialog lives as long as its window is open (it deletes itself on close).
class QtAddAudioFile final : public corvanta::AddAudioFileSeam {
public:
    QtAddAudioFile(std::function<void(int32_t)> closed, QWidget *owner);
    ~QtAddAudioFile() override;
    void SetFilePath(const QString &filePath) override;
    void Show() override;
    void Unload() override;
    frmEvEd_AddAudioFile *window() const;

private:
    QPointer<frmEvEd_AddAudioFile> window_;
    QPointer<QWidget> owner_;
};
