#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

class Block;
class ObjDataFile;
class ObjDataListBlock;
class ObjectCatalogue;

// Objects that travel inside a saved game: the game installs them into its
// object folder before it loads the save, and packs every carried object
// that is not one of its own when it saves.

// Whether an object is one of the base game's own, which the game never
// packs: by class and header name (its 8 bytes, trailing blanks aside).
bool IsBaseGameObject(int objectClass, const uint8_t* nameBytes8);

// The packed objects of the save that the game would install (their checksum
// holds) and that the game directory lacks, in file order.
std::vector<const ObjDataFile*> FindInstallable(const ObjDataListBlock& table);

// What installing wrote: the full path of each file, and why it stopped.
struct InstallOutcome {
    std::vector<wxString> written;
    wxString problem;  // "NAME.DAT: reason", empty when all were written
};

// Writes each installable object into the folder objDataDir as the game
// would: the file named after its header name (PackedFileName) plus ".DAT",
// never over an existing file (another name is found by counting the last
// characters up), each written whole beside its name and then renamed.
// Stops at the first file that cannot be written.
InstallOutcome InstallPackedObjects(const ObjDataListBlock& table, const wxString& objDataDir);

// A packed object's chunk for a carried object of the game directory: its
// file's header and chunk exactly as the file holds them. Null, with the
// reason, when the file no longer holds the object the catalogue read.
struct PackedChunk {
    std::vector<uint8_t> header;
    std::unique_ptr<Block> chunk;
};
bool ReadObjectForPacking(const ObjDataFile& entry, PackedChunk& packed, wxString& problem);
