#include "format/SaveCheck.h"

#include "format/ObjDataListBlock.h"
#include "objects/ObjectClass.h"

wxString DescribeDangling(const DanglingReference& dangling)
{
    const bool map = dangling.source == UseKind::Map;
    const wxString who = map ? wxString("the map")
                             : GroupedNumber(dangling.count) + " " + UseKindNoun(dangling.source, dangling.count);
    const wxString where = dangling.id < ObjectClassCapacity(dangling.objectClass)
                               ? wxString("a slot without an object")
                               : wxString::Format("past the last of their %d slots",
                                                  ObjectClassCapacity(dangling.objectClass));
    return wxString::Format("%s %s %s %d, %s", who, map || dangling.count == 1 ? "refers to" : "refer to",
                            ObjectClassName(dangling.objectClass), dangling.id, where);
}

std::vector<wxString> SaveCheck::Lines() const
{
    std::vector<wxString> lines;
    for (const DanglingReference& reference : dangling)
        lines.push_back(DescribeDangling(reference));
    for (const LackingObject& object : lacking)
        lines.push_back(DescribeLacking(object));
    for (const wxString& needed : emptyClasses)
        lines.push_back("the game needs one " + needed + ", and the save carries none");
    return lines;
}

SaveCheck CheckSave(const ObjDataListBlock& table)
{
    SaveCheck check;
    check.dangling = table.GetWorldUse().FindDangling(table);
    check.lacking = FindLackingObjects(table);
    check.emptyClasses = table.FindEmptyNeededClasses();
    return check;
}
