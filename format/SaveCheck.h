#pragma once

#include <vector>

#include <wx/string.h>

#include "format/WorldUse.h"
#include "format/RequiredObjects.h"

class ObjDataFile;
class ObjDataListBlock;
class SaveGameFile;

// What the game comes to when it loads a saved game, in the order it finds
// out: it refuses the file (a wrong checksum; a carried object that neither
// its object folder has nor the save brings), it loads it but crashes later
// (the world refers to an empty slot; a class it needs has no object), or it
// loads it, leaving empty the references of objects to objects they require
// that the save lacks.
enum class LoadVerdict { Refused, Crashes, Loads };

// "refused", "crashes", "loads".
const char* LoadVerdictName(LoadVerdict verdict);

// A carried object the game would not find, with what in the world uses it.
struct LackedObject {
    const ObjDataFile* object;
    ObjectUse use;
    wxString reason;  // "not in the game directory", and why a packed copy is skipped
};

struct SaveCheck {
    // Refused.
    bool notSavedGame = false;
    wxString checksumProblem;           // empty when the stored checksum matches
    std::vector<LackedObject> lacked;   // found only with a game directory
    // Crashes.
    std::vector<DanglingReference> dangling;
    std::vector<wxString> emptyClasses;  // "Currency", "generic two-way road"
    // Loads, with gaps.
    std::vector<LackingObject> lacking;
    // Whether the game directory was consulted: without it, nothing is
    // known of the objects the game has.
    bool withGameDirectory = true;

    LoadVerdict Verdict() const;
    bool IsClean() const { return Verdict() == LoadVerdict::Loads && lacking.empty(); }
    // The findings of each level, one line each.
    std::vector<wxString> RefusalLines() const;
    std::vector<wxString> CrashLines() const;
    std::vector<wxString> GapLines() const;
    // The line that opens the verdict: "The game will not load this save:",
    // "The game will load this save, but crash:" or "The game can load this save."
    wxString Heading() const;
    // The heading of the gaps: "2 objects lack objects they require; the game
    // leaves those references empty:".
    wxString GapHeading() const;
    // The verdict as it is told: the heading with the findings of its level,
    // then "It would also crash:" for a refused save that would, then the gaps.
    struct Section {
        wxString heading;
        std::vector<wxString> lines;
    };
    std::vector<Section> Sections() const;
};

// The verdict on a saved game as it stands in memory, with the edits made
// since it was read. withGameDirectory false: the table was read against no
// game directory, so whether the game has the objects is not judged.
SaveCheck CheckSave(const SaveGameFile& file, bool withGameDirectory = true);
// A file refused for not being a saved game: the game refuses it too.
SaveCheck CheckNotSavedGame();

// "12 track pieces refer to Tracks 3, a slot without an object".
wxString DescribeDangling(const DanglingReference& dangling);
// "MYTRAIN (Vehicles) is missing with this game directory, and the save does
// not bring it; in use: 2 vehicles".
wxString DescribeLacked(const LackedObject& lacked);
// The carried objects the game would not find, in class and selection order.
std::vector<LackedObject> FindLackedObjects(const ObjDataListBlock& table);
