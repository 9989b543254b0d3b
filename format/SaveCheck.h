#pragma once

#include <vector>

#include <wx/string.h>

#include "format/WorldUse.h"
#include "objects/RequiredObjects.h"

class ObjDataListBlock;
class ObjectCatalogue;

// What in a saved game, as it stands, would break the game: the world refers
// to a slot that holds no object (the game crashes when it looks it up), a
// carried object lacks an object it requires (the game leaves the reference
// empty), or a class the game needs has no object.
struct SaveCheck {
    std::vector<DanglingReference> dangling;
    std::vector<LackingObject> lacking;
    std::vector<wxString> emptyClasses;  // "Currency", "generic two-way road"

    bool IsClean() const { return dangling.empty() && lacking.empty() && emptyClasses.empty(); }
    // One line for each finding, in that order.
    std::vector<wxString> Lines() const;
};

// The table's catalogue tells what carried objects require; an empty one
// finds no lacking objects.
SaveCheck CheckSave(const ObjDataListBlock& table);

// "12 track pieces refer to Tracks 3, a slot without an object".
wxString DescribeDangling(const DanglingReference& dangling);
