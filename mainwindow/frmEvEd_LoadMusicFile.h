// "Load music file": where a music file goes in a project that already holds music, at the start, at
// the last play position, or after one of the music events. The answer is a position in ms, or -1 when
// the user cancelled.
#pragma once

#include <QDialog>

#include <vector>

class QComboBox;
class QRadioButton;
class ProjectFile_Class;

class frmEvEd_LoadMusicFile : public QDialog {
    Q_OBJECT
public:
    frmEvEd_LoadMusicFile(const ProjectFile_Class &project, QWidget *parent = nullptr);

    QRadioButton *startOption() const { return options_[0]; }
    QRadioButton *currentOption() const { return options_[1]; }
    QRadioButton *afterOption() const { return options_[2]; }
    QComboBox *eventList() const { return events_; }

    // The chosen position; -1 until Ok was accepted.
    double position() const { return position_; }
    // Ok: takes the choice, or says what is missing and stays open.
    void ok();

    // Shows the dialog over the disabled main window and returns the position, or -1.
    static double ask(const ProjectFile_Class &project);

private:
    const ProjectFile_Class &project_;
    QRadioButton *options_[3] = {};
    QComboBox *events_ = nullptr;
    std::vector<double> ends_;
    double position_ = -1;
};
