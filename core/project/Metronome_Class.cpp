// The metronome's creation, settings and document.
#include "project/Metronome_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"
#include "util/UtilXmlText.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

Metronome_Class::Metronome_Class()
    : filePath_(Util_JoinPath(corvanta::programFolder(), QStringLiteral("sounds/hihat.wav")))
{
}

std::shared_ptr<Metronome_Class> Metronome_Class::Create()
{
    std::shared_ptr<Metronome_Class> self(new Metronome_Class());
    self->classID_ = Module1_NewClassID();
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &Metronome_Class::MsgHandler_MsgReceived);
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);
    return self;
}

QString Metronome_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Metronome_Class"));
    w.Add_Element(QStringLiteral("wMetronome_Enabled"), enabled_);
    w.Add_Element(QStringLiteral("wMetronome_PlayerEnabled"), playerEnabled_);
    w.Add_Element(QStringLiteral("wMetronome_RecorderEnabled"), recorderEnabled_);
    w.Add_Element(QStringLiteral("wMetronome_TimeMs"), timeMs_);
    w.Add_Element(QStringLiteral("wMetronome_Volume"), volumePercent_);
    w.Add_Element(QStringLiteral("wMetronome_FilePath"), filePath_);
    return w.GetXMLString();
}

bool Metronome_Class::LoadXMLData(const QString &XMLData, bool UndoMode)
{
    UTIL_XMLRead r;
    r.SetHasMasterTag(true);
    r.SetXMLString(XMLData);
    if (Util_FirstWord(r.MasterTag()).toLower() != QLatin1String("metronome_class"))
        return false;
    r.ReadElement(QStringLiteral("wMetronome_TimeMs"), timeMs_, 750.0);
    if (UndoMode)
        return true;
    r.ReadElement(QStringLiteral("wMetronome_Enabled"), enabled_, false);
    r.ReadElement(QStringLiteral("wMetronome_PlayerEnabled"), playerEnabled_, false);
    r.ReadElement(QStringLiteral("wMetronome_RecorderEnabled"), recorderEnabled_, true);
    // A document without a click file gives silent clicks, unlike a new metronome.
    r.ReadElement(QStringLiteral("wMetronome_FilePath"), filePath_, QString());
    r.ReadElement(QStringLiteral("wMetronome_Volume"), volumePercent_, 100);
    return true;
}

void Metronome_Class::MsgHandler_MsgReceived(int32_t, int32_t, MsgParametersClass &)
{
}
