// The lower layer of the open and save dialogs: a caller prepares a record (filter, title, flags), the
// procedures fill in default flags, run the platform's dialog and parse the chosen folder and names.
// The platform dialog itself sits behind CommonDialogPlatform, so tests script what the user picks;
// real runs show Qt's file dialog, centred over its owner or on the screen. UI thread only.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// Flag values of the record, with the platform's numbers as callers pass them.
namespace OFN {
inline constexpr uint32_t OverwritePrompt = 0x2;
inline constexpr uint32_t HideReadOnly = 0x4;
inline constexpr uint32_t NoChangeDir = 0x8;
inline constexpr uint32_t AllowMultiSelect = 0x200;
inline constexpr uint32_t FileMustExist = 0x1000;
inline constexpr uint32_t Explorer = 0x80000;
inline constexpr uint32_t NoDereferenceLinks = 0x100000;
inline constexpr uint32_t LongNames = 0x200000;
} // namespace OFN

// The caller's record. Texts stay QStrings; lpstrFilter and lpstrFile hold NUL characters as the
// platform's buffers do ("desc\0pattern\0..."; "folder/name\0" or "folder\0a\0b\0\0").
struct OPENFILENAME_Record {
    QWidget *hwndOwner = nullptr;
    QString lpstrFilter;
    int32_t nFilterIndex = 0; // 1-based; 0 starts on the first type
    QString lpstrFile;        // the initial name before the call, the chosen file(s) after it
    QString lpstrFileTitle;   // after the call: the chosen name without its folder (empty for several)
    QString lpstrInitialDir;  // the folder the dialog starts in; empty: the platform's choice
    QString lpstrTitle;
    uint32_t Flags = 0;
    int32_t nFileOffset = 0; // after the call: where the name starts in lpstrFile
    // Asked with the chosen path and 1-based type before the dialog closes, as a hook sees the
    // file-OK notification; false keeps the dialog open so the user can choose again.
    std::function<bool(const QString &path, int32_t filterIndex)> fileOkCheck;
};

struct DialogResult {
    int16_t FileCount = 0;
    QStringList FileNames; // FileNames[0] is the first chosen name; empty when cancelled
    QString Folder;
    bool Cancelled = true;
    int32_t FilterIndex = 0;
};

// Which program's rules the procedures follow: Plivet's open always uses its fixed flags (the file
// need not exist) and neither of its procedures clears the record's flags afterwards.
enum class DialogCaller { Velmaro, Plivet };

// A centring choice of -1 centres the dialog over the owner window; any other value on the screen.
inline constexpr int16_t CentreOnOwner = -1;
inline constexpr int16_t CentreOnScreen = 0;

DialogResult UTIL_CommonDialogApi_ShowOpenFile(OPENFILENAME_Record &record, QWidget *owner, int16_t centring,
                                               DialogCaller caller = DialogCaller::Velmaro);
DialogResult UTIL_CommonDialogApi_ShowSaveFile(OPENFILENAME_Record &record, QWidget *owner, int16_t centring,
                                               DialogCaller caller = DialogCaller::Velmaro);

// Where a dialog of `dialog` size goes: the middle of the screen, or the middle of the owner's frame
// (also when the owner lies partly off the screen); halves rounded to the even neighbour.
QPoint UTIL_CommonDialogApi_CentreOnScreenProc(const QSize &screen, const QSize &dialog);
QPoint UTIL_CommonDialogApi_CentreOnOwnerProc(const QRect &owner, const QSize &dialog);

// The platform's dialog: runs modally on the record, fills lpstrFile, lpstrFileTitle, nFileOffset
// and nFilterIndex as the platform does, and returns false when the user cancelled.
class CommonDialogPlatform {
public:
    virtual ~CommonDialogPlatform() = default;
    virtual bool getOpenFileName(OPENFILENAME_Record &record, int16_t centring) = 0;
    virtual bool getSaveFileName(OPENFILENAME_Record &record, int16_t centring) = 0;
};

// The installed platform dialog (Qt's unless a test installed another); nullptr puts Qt's back.
CommonDialogPlatform &commonDialogPlatform();
void setCommonDialogPlatform(std::shared_ptr<CommonDialogPlatform> platform);
