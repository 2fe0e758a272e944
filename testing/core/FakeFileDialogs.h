// File dialogs for tests: titles, type lists and the folders messages sent the user to recorded,
// chosen paths from a script, else Cancel.
#pragma once

#include "seams/FileDialogSeam.h"

#include <QStringList>

#include <deque>

namespace testing_core {

class FakeFileDialogs final : public corvanta::FileDialogSeam {
public:
    QString openFile(const QString &windowTitle, const QList<corvanta::FileType> &types) override
    {
        titles << windowTitle;
        lastTypes = types;
        return next(openAnswers);
    }
    QString saveFile(const QString &windowTitle, const QList<corvanta::FileType> &types, const QString &) override
    {
        titles << windowTitle;
        lastTypes = types;
        return next(saveAnswers);
    }

    void showFolderNext(const QString &folder) override { foldersShownNext << folder; }

    QStringList titles;
    QStringList foldersShownNext;
    QList<corvanta::FileType> lastTypes;
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;

private:
    static QString next(std::deque<QString> &answers)
    {
        if (answers.empty())
            return {};
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace testing_core
