#include "format/RequiredObjects.h"

#include <unordered_set>

#include "format/ObjDataListBlock.h"
#include "objects/ObjectCatalogue.h"

namespace {

using NameSet = std::unordered_set<wxString, NameHash>;

NameSet CarriedNames(const ObjDataListBlock& table)
{
    NameSet names;
    for (int c = 0; c < ObjectClassCount; ++c)
        names.insert(table.GetSelected(c).begin(), table.GetSelected(c).end());
    return names;
}

// A slot of an object the game directory lacks stands under its header name,
// upper-cased, so that is what a reference to it is looked for as.
bool IsCarriedIn(const NameSet& carried, const RequiredObject& required)
{
    return carried.count(required.entry ? required.entry->GetName() : UpperCase(required.reference.name)) != 0;
}

}  // namespace

bool IsCarried(const ObjDataListBlock& table, const wxString& name)
{
    for (int c = 0; c < ObjectClassCount; ++c) {
        if (table.GetSelected(c).Index(name) != wxNOT_FOUND)
            return true;
    }
    return false;
}

bool IsCarried(const ObjDataListBlock& table, const RequiredObject& required)
{
    return IsCarried(table, required.entry ? required.entry->GetName() : UpperCase(required.reference.name));
}

std::vector<LackingObject> FindLackingObjects(const ObjDataListBlock& table, const ObjectCatalogue& catalogue)
{
    const NameSet carried = CarriedNames(table);
    NameSet seen;
    std::vector<LackingObject> lacking;
    for (int c = 0; c < ObjectClassCount; ++c) {
        for (const wxString& name : table.GetSelected(c)) {
            if (!seen.insert(name).second)
                continue;
            const ObjDataFile* object = catalogue.FindObject(name);
            if (!object)
                continue;
            LackingObject entry{object, {}};
            for (const RequiredObject& required : object->GetRequired()) {
                if (!IsCarriedIn(carried, required))
                    entry.missing.push_back(required);
            }
            if (!entry.missing.empty())
                lacking.push_back(std::move(entry));
        }
    }
    return lacking;
}
