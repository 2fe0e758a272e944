/*
 * Packs go from the preset folder into sorted combo entries that carry the file path as item data,
 * and a pick sends that path in a load message for the current channel. Saving turns a typed name
 * into a path in the same folder and sends a save message, leaving the list as it is. Both do
 * nothing until the two callbacks are set and the channel is other than 0.
 */
#include "EffectPackBox.h"

#include "ChannelStripFrame.h"

#include "app/AppPaths_Class.h"
#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "model/Channel_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilPaths.h"

#include <QDir>
#include <QFileInfo>

EffectPackBox::EffectPackBox(int kind, QWidget *parent) : QComboBox(parent), kind_(kind)
{
    setEditable(true);
    setToolTip(QStringLiteral("FX List"));
    setInsertPolicy(QComboBox::NoInsert);
    setEditText(QStringLiteral("(Custom)"));
    // Only the user's picks load a pack: not a programmatic change, not the text being edited.
    connect(this, qOverload<int>(&QComboBox::activated), this, &EffectPackBox::pick);
}

QString EffectPackBox::folder() const
{
    QString presets;
    try {
        presets = AppPaths().GetPath(QStringLiteral("presets"));
    } catch (const std::exception &) {
        return {};
    }
    return QDir(presets).filePath(kind_ == 0 ? QStringLiteral("FxPacks-Music") : QStringLiteral("FxPacks-Voice"));
}

QString EffectPackBox::displayName(const QString &fileName)
{
    return ChannelStripFrame::packCaption(Channel_Class::FXPack_NameOf(fileName));
}

void EffectPackBox::fill()
{
    // Clearing the list and inserting the first entry both change the edit field, so its text is
    // kept here and put back at the end.
    const QString text = currentText();
    clear();
    const QString dir = folder();
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        if (!folderReported_)
            corvanta::MsgBox(QStringLiteral("Folder does not exist: ") + dir);
        folderReported_ = true;
    } else {
        const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.pack")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &file : files)
            addPack(file.absoluteFilePath());
    }
    setEditText(text);
}

QString EffectPackBox::addPack(const QString &filePath)
{
    const QString shown = displayName(QFileInfo(filePath).fileName());
    // The walk relies on the list being sorted: with "Bass" and "Drums" listed, "Choir" stops at
    // "Drums" and goes in at 1. Equal names are stepped over, so two files with the same shown
    // name both stay listed.
    int at = 0;
    while (at < count()) {
        const int order = QString::compare(itemText(at), shown, Qt::CaseInsensitive);
        if (order == 0 && itemData(at).toString() == filePath)
            return shown;
        if (order > 0)
            break;
        ++at;
    }
    insertItem(at, shown, filePath);
    return shown;
}

QString EffectPackBox::fileOf(const QString &text) const
{
    // When several entries show the same text, the first one's file is returned.
    const int at = findText(text, Qt::MatchExactly);
    return at < 0 ? QString() : itemData(at).toString();
}

void EffectPackBox::pick(int index)
{
    const double channel = currentChannel ? currentChannel() : 0;
    if (index < 0 || channel == 0 || !send)
        return;
    // Taken before the send, so the text set afterwards does not depend on what handling the
    // message does to the list.
    const QString shown = itemText(index);
    MsgParametersClass p;
    p.wChannelClassID = channel;
    p.FXPack_FilePath = itemData(index).toString();
    p.FXPack_ChannelMode = kind_;
    send(Msg_FXPack_Load, p);
    setEditText(shown);
}

void EffectPackBox::save()
{
    const double channel = currentChannel ? currentChannel() : 0;
    if (channel == 0 || !send)
        return;
    const QString shown = currentText();
    const QString suggested = shown.compare(QStringLiteral("(custom)"), Qt::CaseInsensitive) == 0 ? QStringLiteral("New preset") : shown;
    const QString name = corvanta::Ui().inputBoxes().inputBox(QStringLiteral("Insert the preset name: "), QStringLiteral("Save preset"), suggested);
    // An empty answer ends the save silently, while a name of blanks gets the message below.
    if (name.isEmpty())
        return;
    // A name of blanks, or of characters a file name cannot hold, would be saved as ".pack" (hidden, so
    // never listed) or as a name of blanks.
    const QString fileName = Util_MakeValidFileName(name);
    if (name.trimmed().compare(QStringLiteral("(custom)"), Qt::CaseInsensitive) == 0 || fileName.trimmed().isEmpty()) {
        corvanta::MsgBox(QStringLiteral("Invalid name"));
        return;
    }
    const QString dir = folder();
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    MsgParametersClass p;
    p.wChannelClassID = channel;
    p.FXPack_FilePath = QDir(dir).filePath(fileName + QStringLiteral(".pack"));
    p.FXPack_ChannelMode = kind_;
    send(Msg_FXPack_Save, p);
}
