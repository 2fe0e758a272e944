// The recorder's creation and its document.
#include "project/Recorder_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilXmlText.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

Recorder_Class::Recorder_Class()
    : classID_(Module1_NewClassID())
{
}

std::shared_ptr<Recorder_Class> Recorder_Class::Create()
{
    std::shared_ptr<Recorder_Class> self(new Recorder_Class());
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &Recorder_Class::MsgHandler_MsgReceived);
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);
    return self;
}

QString Recorder_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Recorder_Class"));
    w.Add_Element(QStringLiteral("recordCounter"), recordCounter_);
    return w.GetXMLString();
}

bool Recorder_Class::LoadXMLData(const QString &XMLData)
{
    UTIL_XMLRead r;
    r.SetHasMasterTag(true);
    r.SetXMLString(XMLData);
    if (Util_FirstWord(r.MasterTag()).toLower() != QLatin1String("recorder_class"))
        return false;
    r.ReadElement(QStringLiteral("recordCounter"), recordCounter_, 1);
    return true;
}

void Recorder_Class::MsgHandler_MsgReceived(int32_t, int32_t, MsgParametersClass &)
{
}
