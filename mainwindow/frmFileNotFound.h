// The modal "Error loading file" dialog: a wave event's file is missing, and the user looks again
// (Retry, 0), chooses another file (Replace, 1) or keeps the missing path (Ignore or the close box, 2).
// R, E and I act as the buttons whatever the modifiers.
#pragma once

#include "seams/FileNotFoundSeam.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>

class QLabel;
class QPushButton;

class frmFileNotFound_DIALOG : public QDialog {
    Q_OBJECT

public:
    explicit frmFileNotFound_DIALOG(QWidget *owner = nullptr);

    int32_t ShowDialog(const QString &ErrFilePath);
    QString NewFilePath;
    int32_t result() const { return result_; }
    QLabel *pathLabel() const { return Label2; }
    QPushButton *retryButton() const { return RetryButton; }
    QPushButton *replaceButton() const { return ReplaceButton; }
    QPushButton *ignoreButton() const { return IgnoreButton; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void RetryButton_Click();
    void ReplaceButton_Click();
    void IgnoreButton_Click();

    QPointer<QWidget> owner_;
    int32_t result_ = corvanta::FileNotFoundSeam::Ignore;
    QLabel *Label2 = nullptr;
    QPushButton *RetryButton = nullptr;
    QPushButton *ReplaceButton = nullptr;
    QPushButton *IgnoreButton = nullptr;
};

class QtFileNotFound final : public corvanta::FileNotFoundSeam {
public:
    explicit QtFileNotFound(QWidget *owner);
    ~QtFileNotFound() override;
    int32_t ShowDialog(const QString &errFilePath) override;
    QString NewFilePath() const override;
    void Unload() override;
    frmFileNotFound_DIALOG *window() const { return window_; }

private:
    QPointer<frmFileNotFound_DIALOG> window_;
};
