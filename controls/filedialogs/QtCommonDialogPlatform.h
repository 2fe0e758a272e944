// Qt's own (non-native) file dialog as the platform dialog of the open and save procedures.
#pragma once

#include "filedialogs/UTIL_CommonDialogApi.h"

class QtCommonDialogPlatform final : public CommonDialogPlatform {
public:
    bool getOpenFileName(OPENFILENAME_Record &record, int16_t centring) override;
    bool getSaveFileName(OPENFILENAME_Record &record, int16_t centring) override;

    // "desc (a;b)" / "a;b" pairs of a filter text as Qt name filters ("desc (a b)"): Qt shows no files
    // for patterns joined by semicolons.
    static QStringList nameFiltersOf(const QString &filterText);
    // Where a dialog starts: the record's folder, else the folder last used, else the documents folder,
    // else the home folder; the first that exists.
    static QString startFolder(const QString &initialDir, const QString &lastUsed);
};
