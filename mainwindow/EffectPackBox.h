// The strips' effect-pack box: the packs of the strip's kind (files "*.pack" in the kind's preset
// folder) in a sorted list, loaded into the current channel when picked, and the current channel's
// effects saved as a pack under a name the user gives. Each listed entry keeps the file it was read
// from, so whatever the shown name looks like, picking it loads that file.
#pragma once

#include <QComboBox>

#include <functional>

class MsgParametersClass;

class EffectPackBox : public QComboBox {
    Q_OBJECT
public:
    // `kind` 0 for music packs, 1 for voice packs.
    EffectPackBox(int kind, QWidget *parent);

    // The kind's preset folder; empty when the folder table has no presets folder.
    QString folder() const;
    // Lists the folder again. A missing folder is reported once per box.
    void fill();
    // The proper case of the pack's name (Channel_Class::FXPack_NameOf): "take 2.5.pack" -> "Take 2.5".
    static QString displayName(const QString &fileName);
    // Adds the file when it is not listed yet; returns its shown name.
    QString addPack(const QString &filePath);
    // The listed file of the entry shown as `text`, or empty.
    QString fileOf(const QString &text) const;

    // The strip's channel and its way onto the bus.
    std::function<double()> currentChannel;
    std::function<void(int32_t msg, MsgParametersClass &)> send;

    void pick(int index);
    void save();

private:
    int kind_;
    bool folderReported_ = false;
};
