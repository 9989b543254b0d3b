#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "format/SelectionList.h"

class ObjDataFile;
class SaveGameFile;

// Whether an import only adds the wanted objects, or also takes out every
// carried object that is not wanted, so that the saved game carries the
// wanted selection as far as the game directory and the locks allow.
enum class ImportMode { Add, Match };

// One object in what an import does.
struct ImportedObject {
    // Null for a wanted object that nothing in the game directory or the
    // saved game stands for.
    const ObjDataFile* entry = nullptr;
    wxString name;
    wxString description;
    // Added as required: the wanted object that brings it. Taken out: the
    // object that takes its place in a class of one slot.
    const ObjDataFile* by = nullptr;
    // Why it cannot be added, or why it stays.
    wxString reason;
};

// What an import does to one class.
struct ClassImport {
    int objectClass = 0;
    // The wanted objects it adds, in the order they were wanted.
    std::vector<ImportedObject> added;
    // Objects that come along because added ones require them.
    std::vector<ImportedObject> required;
    // Wanted objects that cannot be added: not in the game directory, the
    // class full, a required object missing, ...
    std::vector<ImportedObject> cannot;
    // Carried objects that go: not wanted (match mode), or replaced.
    std::vector<ImportedObject> takenOut;
    // Match mode: carried objects not wanted that stay, with their lock.
    std::vector<ImportedObject> kept;
    // Wanted objects the saved game carries already.
    size_t alreadyCarried = 0;

    bool ChangesAnything() const { return !added.empty() || !required.empty() || !takenOut.empty(); }
    bool HasRefusals() const { return !cannot.empty() || !kept.empty(); }
};

struct ImportOutcome {
    // The classes that wanted objects or taken-out ones belong to, in class order.
    std::vector<ClassImport> classes;

    size_t Added() const;  // the required ones among them
    size_t Required() const;
    size_t Cannot() const;
    size_t TakenOut() const;
    size_t Kept() const;
    size_t AlreadyCarried() const;
    bool ChangesAnything() const;
    // Whether anything wanted stays undone: an object that cannot be
    // added, or one kept that match mode would take out.
    bool HasRefusals() const { return Cannot() + Kept() > 0; }
};

// The report of an import, as the preview and the tool show it: for each
// class that changes or refuses something a line of counts ("Vehicles: add
// 3 (1 required), cannot add 1, take out 2, keep 1, 40 already carried"),
// then one line an object ("  add       LOCO (Loco), required by OTHER",
// "  cannot    GONE (Gone): not in the game directory"); last the totals
// ("In all: ...").
std::vector<wxString> DescribeImport(const ImportOutcome& outcome);

// Takes a selection (of another saved game, or from a list) into a saved
// game, through the calls a tick and an untick on the "ObjData" page make:
// each wanted object is ticked with the objects it requires (in a class of
// one slot in place of the one there); in match mode every carried object
// neither wanted nor required by a wanted one is unticked, unless it is
// locked. A wanted object stands for what the game would take for it: the
// game directory's object of its class and header name (a custom object only
// in its own version), or one the saved game brings packed.
class SelectionImport {
public:
    // Works out what the import would do by trying its steps on the object
    // table and taking them back: once it returns, nothing has changed. The
    // file is one that was read (IsOk) and outlives the import.
    SelectionImport(SaveGameFile& file, Selection wanted, ImportMode mode);

    const ImportOutcome& GetOutcome() const { return m_outcome; }
    ImportMode GetMode() const { return m_mode; }

    // Makes the import, the same steps as one edit: one change noted for
    // all of it, when it changes anything. Returns what it did, which is
    // what GetOutcome said unless the file was edited in between.
    const ImportOutcome& Apply();

private:
    ImportOutcome Run();

    SaveGameFile& m_file;
    Selection m_wanted;
    ImportMode m_mode;
    ImportOutcome m_outcome;
};
