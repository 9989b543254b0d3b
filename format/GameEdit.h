#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

class ObjDataFile;

// One edit of what a saved game holds, as a click on a page or an option of
// "kestrin-tool edit" asks for it.
struct EditStep {
    enum Kind {
        Tick,      // take an object into the saved game, with the objects it requires
        Untick,    // take an object out
        Allow,     // give a company a vehicle the saved game carries
        Deny,      // take it from the company
        AllowAll,  // give the company every vehicle the saved game carries
        DenyAll,   // take them all from it
    };
    Kind kind;
    const ObjDataFile* object = nullptr;  // Tick and Untick
    size_t company = 0;                   // the others
    wxString vehicle;                     // Allow and Deny: the name, letters A to Z in either case

    static EditStep TickOf(const ObjDataFile& object) { return {Tick, &object, 0, wxString()}; }
    static EditStep UntickOf(const ObjDataFile& object) { return {Untick, &object, 0, wxString()}; }
};

// A vehicle the saved game carries, which a company may be given, as the
// company's list shows it.
struct ListedVehicle {
    const ObjDataFile* entry;  // null for one the game directory lacks
    wxString name;             // as the vehicle selection names it
};

// What an edit came to: done, with what else it did, or refused, with the
// reason, and then nothing changed.
struct EditOutcome {
    // An object the edit would take out that the saved game needs, and what
    // keeps it there.
    struct Kept {
        const ObjDataFile* object;
        wxString lock;
    };

    // Empty when done. A clause without a full stop, naming objects as the
    // lists do (RefusalSentence makes a sentence of it).
    wxString refusal;
    // Refused for what it takes out: each object that must stay.
    std::vector<Kept> kept;
    // Done: the objects the ticks selected, each one's required objects
    // before it.
    std::vector<const ObjDataFile*> added;
    // Done: the object a tick in a class of one slot took the place of.
    const ObjDataFile* replaced = nullptr;

    bool IsDone() const { return refusal.empty(); }
};
