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

// Whether the saved game carries what a reference names: the entry it
// resolves to, or, when the game directory has none, an object whose slot
// name is the reference's name.
bool IsCarried(const ObjDataListBlock& table, const RequiredObject& required);

// The carried objects (those with an entry in the table's catalogue) whose
// required objects the saved game does not carry, in class order and
// selection order, each once.
std::vector<LackingObject> FindLackingObjects(const ObjDataListBlock& table);
// One line for a lacking object: what the game directory has first, then,
// said once, what it lacks: "NAME needs A, B; not in the game directory:
// C, D", or "NAME needs C, D (not in the game directory)".
wxString DescribeLacking(const LackingObject& lacking);

// Selects a catalogue object together with the required objects the saved
// game does not carry (the rule of a tick, SaveGameFile::Tick), recursively, each in its own class and before the
// object that needs it, as the game's own selection does. All or nothing:
// when one of them cannot be added (the game directory lacks it, or its class
// has no free slot under its cap) nothing changes and the reason, naming
// that object, comes back. An object already selected needs nothing more.
// added, if given, receives what was selected, in that order.
wxString SelectWithRequired(ObjDataListBlock& table, const ObjDataFile& entry,
                            std::vector<const ObjDataFile*>* added = nullptr);

// The reasons of refusals are clauses without a full stop, naming objects as
// the lists do (DescribedName), so that a caller may go on after them ("...;
// nothing was saved."). Told on their own, they end with one.
wxString RefusalSentence(const wxString& reason);

// What AddRequiredObjects did: the objects it selected, and one reason for
// each required object it could not add.
struct RequiredAddition {
    std::vector<const ObjDataFile*> added;
    std::vector<wxString> notAdded;
};

// Adds, for every lacking object, the missing required objects that can be
// placed (with what they require in turn); the others stay missing.
RequiredAddition AddRequiredObjects(ObjDataListBlock& table);
