// The platform file dialog for tests: records each record it is shown and plays a script of what the
// user does: choose a path with a type (the record's file-OK check may refuse it, and the next step
// is played while the dialog stays open), choose several names in one folder, or cancel. An exhausted
// script cancels.
#pragma once

#include "filedialogs/UTIL_CommonDialogApi.h"

#include <deque>
#include <vector>

class FakeCommonDialogPlatform final : public CommonDialogPlatform {
public:
    struct Step {
        Step(QString path = {}, int32_t filterIndex = 1, QStringList moreNames = {})
            : path(std::move(path)), filterIndex(filterIndex), moreNames(std::move(moreNames))
        {
        }
        QString path;          // empty: cancel
        int32_t filterIndex;
        QStringList moreNames; // several files: path is the folder, these the names
    };

    bool getOpenFileName(OPENFILENAME_Record &record, int16_t centring) override { return run(record, centring); }
    bool getSaveFileName(OPENFILENAME_Record &record, int16_t centring) override { return run(record, centring); }

    std::deque<Step> script;
    std::vector<OPENFILENAME_Record> seen; // as the platform got them
    std::vector<int16_t> centrings;
    QStringList refused;                  // paths the file-OK check kept the dialog open on

private:
    bool run(OPENFILENAME_Record &record, int16_t centring)
    {
        seen.push_back(record);
        centrings.push_back(centring);
        while (!script.empty()) {
            const Step step = script.front();
            script.pop_front();
            if (step.path.isEmpty())
                return false;
            if (!step.moreNames.isEmpty()) {
                record.lpstrFile = step.path + QChar(0) + step.moreNames.join(QChar(0)) + QChar(0) + QChar(0);
                record.lpstrFileTitle.clear();
                record.nFilterIndex = step.filterIndex;
                return true;
            }
            if (record.fileOkCheck && !record.fileOkCheck(step.path, step.filterIndex)) {
                refused << step.path;
                continue;
            }
            const int slash = step.path.lastIndexOf(QLatin1Char('/')) + 1;
            record.lpstrFile = step.path + QChar(0);
            record.nFileOffset = slash;
            record.lpstrFileTitle = step.path.mid(slash);
            record.nFilterIndex = step.filterIndex;
            return true;
        }
        return false;
    }
};
