#pragma once

#include <vector>

#include <wx/string.h>

#include "objects/ObjDataFile.h"

class ObjDataListBlock;
class ObjectCatalogue;

// The game loads a saved game whose objects lack objects they require, but
// leaves those references empty; its own object selection never lets that
// happen, since selecting an object selects what it requires first.

// A carried object with the required objects the saved game lacks; a
// missing object whose entry is null is not in the game directory either.
struct LackingObject {
    const ObjDataFile* object;
    std::vector<RequiredObject> missing;
};

// Whether the saved game carries an object of this catalogue name: it stands
// in the selection list of any class.
bool IsCarried(const ObjDataListBlock& table, const wxString& name);

// Whether the saved game carries what a reference names: the entry it
// resolves to, or, when the game directory has none, an object whose slot
// name is the reference's name.
bool IsCarried(const ObjDataListBlock& table, const RequiredObject& required);

// The carried objects (those with a catalogue entry) whose required objects
// the saved game does not carry, in class order and selection order, each once.
std::vector<LackingObject> FindLackingObjects(const ObjDataListBlock& table, const ObjectCatalogue& catalogue);
