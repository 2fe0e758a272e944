// The mark list: creation, the three edits and their messages, the queries and the document.
#include "project/MarkList_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilXmlText.h"
#include "xml/OwnLevelCheck.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <algorithm>
#include <cmath>

namespace {

QString itemName(int32_t index)
{
    return QStringLiteral("List item=\"%1\"").arg(index);
}

// Negative times, NaN (which fails every comparison) and infinity (which a document cannot carry: it is
// written "Inf" and reads back as 0) become 0.
double nonNegative(double timePosMs)
{
    return timePosMs > 0 && std::isfinite(timePosMs) ? timePosMs : 0.0;
}

} // namespace

MarkList_Class::MarkList_Class()
    : classID_(Module1_NewClassID())
{
}

std::shared_ptr<MarkList_Class> MarkList_Class::Create()
{
    std::shared_ptr<MarkList_Class> self(new MarkList_Class());
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &MarkList_Class::MsgHandler_MsgReceived);
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);
    return self;
}

int32_t MarkList_Class::indexOf(int32_t ID) const
{
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i].id == ID)
            return static_cast<int32_t>(i);
    return -1;
}

void MarkList_Class::AddMark(double TimePos, const QString &Title)
{
    // The search compares the time as given: a negative time sorts before marks stored at 0.
    const auto at = std::find_if(marks_.begin(), marks_.end(), [TimePos](const Mark &m) { return m.timePosMs > TimePos; });
    marks_.insert(at, Mark{idCounter_, nonNegative(TimePos), Title});
    ++idCounter_;
}

void MarkList_Class::DeleteMark(int32_t ID)
{
    const int32_t index = indexOf(ID);
    if (index >= 0)
        marks_.erase(marks_.begin() + index);
}

void MarkList_Class::UpdateMark(int32_t ID, double TimePos, const QString &Title)
{
    const int32_t index = indexOf(ID);
    if (index < 0)
        return;
    Mark &mark = marks_[static_cast<size_t>(index)];
    mark.timePosMs = nonNegative(TimePos);
    mark.title = Title;
}

bool MarkList_Class::GetMark_by_Index(int32_t Index, int32_t &ID, double &TimePos, QString &Title) const
{
    if (Index < 0 || Index > GetTotalMarks())
        return false;
    const Mark &mark = marks_[static_cast<size_t>(Index)];
    ID = mark.id;
    TimePos = mark.timePosMs;
    Title = mark.title;
    return true;
}

bool MarkList_Class::GetMark_by_ID(int32_t ID, double &TimePos, QString &Title) const
{
    const int32_t index = indexOf(ID);
    if (index < 0)
        return false;
    const Mark &mark = marks_[static_cast<size_t>(index)];
    TimePos = mark.timePosMs;
    Title = mark.title;
    return true;
}

QString MarkList_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("MarkList_Class"));
    w.Add_Element(QStringLiteral("TotalN"), GetTotalMarks());
    w.Add_Element(QStringLiteral("IDCounter"), idCounter_);
    for (int32_t i = 0; i <= GetTotalMarks(); ++i) {
        const Mark &mark = marks_[static_cast<size_t>(i)];
        UTIL_XMLWrite item;
        item.Add_Element(QStringLiteral("ID"), mark.id);
        item.Add_Element(QStringLiteral("TimePos"), mark.timePosMs);
        item.Add_Element(QStringLiteral("Title"), mark.title);
        w.Add_Element(itemName(i), item.GetXMLString(), true);
    }
    return w.GetXMLString();
}

bool MarkList_Class::LoadXMLData(const QString &XMLData, bool AssignNewIDs, ProjectLoadReport *report)
{
    UTIL_XMLRead r;
    r.SetLoadReport(report);
    r.SetHasMasterTag(true);
    r.SetXMLString(XMLData);
    if (Util_FirstWord(r.MasterTag()).toLower() != QLatin1String("marklist_class"))
        return false;
    OwnLevelCheck::NoteElementsNotRead(report, r, XMLData, true, u"MarkList_Class", {u"TotalN", u"IDCounter"}, {u"List"});

    int32_t totalN = -1;
    r.ReadElement(QStringLiteral("TotalN"), totalN, -1);
    // The stored IDCounter (and AssignNewIDs) change nothing: the marks are renumbered below in any case.
    (void)AssignNewIDs;

    // The stored count only bounds the loop; memory grows with the items actually found, so a damaged
    // count cannot make the list reserve without limit. Every item takes more than 16 characters of the
    // document, which bounds the loop as well.
    const qsizetype lastItem = std::min<qsizetype>(totalN, XMLData.size() / 16);
    std::vector<Mark> loaded;
    const int32_t itemsInText = Util_XMLCountFilledElements(XMLData, u"List");
    int64_t unread = 0;
    const auto readItem = [&](const QString &itemXml) {
        UTIL_XMLRead item;
        item.SetLoadReport(report);
        item.SetHasMasterTag(false);
        item.SetXMLString(itemXml);
        OwnLevelCheck::NoteElementsNotRead(report, item, itemXml, false, u"List", {u"ID", u"TimePos", u"Title"});
        Mark mark;
        int32_t storedId = 100;
        item.ReadElement(QStringLiteral("Title"), mark.title, QStringLiteral("title"));
        const bool hasId = item.ReadElement(QStringLiteral("ID"), storedId, 100);
        const bool hasTime = item.ReadElement(QStringLiteral("TimePos"), mark.timePosMs, 10.0);
        if (!hasId || !hasTime) {
            ++unread;
            return;
        }
        // A hand-edited or damaged time is limited as adding a mark limits it.
        mark.timePosMs = nonNegative(mark.timePosMs);
        mark.id = static_cast<int32_t>(loaded.size());
        loaded.push_back(std::move(mark));
    };
    // Marks under a number given twice or beyond the stored count are read too.
    const UtilXMLListRead list = Util_XMLReadList(
        XMLData, u"List", 0, static_cast<int64_t>(lastItem) + 1, itemsInText,
        [&](int64_t j) { return r.ReadNested(itemName(static_cast<int32_t>(j)), true); }, readItem);
    if (list.found < itemsInText) {
        // The list is kept in time order, as adding marks keeps it.
        std::stable_sort(loaded.begin(), loaded.end(), [](const Mark &a, const Mark &b) { return a.timePosMs < b.timePosMs; });
        for (size_t k = 0; k < loaded.size(); ++k)
            loaded[k].id = static_cast<int32_t>(k);
    }
    if (report)
        report->NoteList(QStringLiteral("mark(s)"), static_cast<int64_t>(totalN) + 1, itemsInText, list.foundAfter > 0, unread);
    marks_ = std::move(loaded);
    idCounter_ = static_cast<int32_t>(marks_.size());
    return true;
}

void MarkList_Class::MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    switch (Msg) {
    case Msg_AddMark:
        AddMark(Parameters.Mark_TimePos, Parameters.Mark_Title);
        break;
    case Msg_DeleteMark:
        DeleteMark(Parameters.Mark_ID);
        break;
    case Msg_UpdateMark:
        UpdateMark(Parameters.Mark_ID, Parameters.Mark_TimePos, Parameters.Mark_Title);
        break;
    default:
        break;
    }
}
