#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "format/LocoFile.h"
#include "objects/ObjectClass.h"
#include "objects/ObjectReference.h"

class Block;
class ObjDataBlock;
class ObjDataFile;
class ObjectCatalogue;
class TiXmlElement;
class wxInputStream;

// An object that another one needs, with the catalogue entry it resolves to.
struct RequiredObject {
    ObjectReference reference;
    const ObjDataFile* entry;  // null when the game directory has no such object
};

// One object data file as the editor keeps it: the 16-byte header, then one
// chunk with the object's data. The object's key is the upper-cased base name
// of its file, which need not match the name in its header.
class ObjDataFile : public LocoFile {
public:
    using Header = std::array<uint8_t, ObjectHeaderSize>;

    // The largest real object file is about 1.1 MB; a file above this is
    // refused before anything is allocated for it.
    static constexpr size_t MaxFileSize = size_t(64) << 20;

    // Reads the file at path. A file that cannot be used is not OK and says
    // why; the catalogue leaves it out. So is one whose data is too short for
    // its class's fixed part, or fails the checksum in its header (the game
    // refuses such an object).
    explicit ObjDataFile(const wxString& path);
    // Reads an object data file from a stream; path gives its name.
    ObjDataFile(wxInputStream& in, const wxString& path);
    // An entry made in memory; its header name comes from the header bytes.
    // References given by name alone have no class and resolve by name.
    ObjDataFile(const wxString& name, const Header& header, const wxString& description,
                const wxArrayString& depends);
    ObjDataFile(const wxString& name, const Header& header, const wxString& description,
                std::vector<ObjectReference> references);
    // An object packed inside a saved game: its raw header and its chunk,
    // checked as the game checks it before installing it. Its name is the one
    // the game would give its file (PackedFileName). No file holds its data,
    // so it refers to the chunk's, which must outlive it.
    static ObjDataFile FromPacked(const Header& header, const Block& chunk);

    bool IsOk() const { return m_problem.empty(); }
    const wxString& GetProblem() const { return m_problem; }
    // False when the object data ended early; what was read before stands.
    bool IsComplete() const { return m_complete; }

    const wxString& GetName() const { return m_name; }
    // Renames an entry that no catalogue holds (one a saved game brings), so
    // that it stands apart from another object of its name.
    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetDescription() const { return m_description; }
    int GetObjectClass() const { return m_class; }
    // The header's 8 name bytes with every space removed.
    const wxString& GetHeaderName() const { return m_headerName; }
    // The file's 16 header bytes exactly as read.
    const Header& GetHeader() const { return m_header; }
    // Objects packed inside a saved game refer to their decoded data; null
    // for objects read from a file.
    bool IsPacked() const { return m_packedData != nullptr; }
    const std::vector<uint8_t>* GetPackedData() const { return m_packedData; }
    // Vehicles only: B(3) of the object data, the type the game files the
    // vehicle under (train, bus, truck, tram, aircraft, ship); -1 otherwise.
    int GetVehicleType() const { return m_vehicleType; }
    // Vehicles only: B(2), the transport mode, and W(224), the flags; -1
    // otherwise (VehicleKindOf reads them).
    int GetVehicleMode() const { return m_vehicleMode; }
    int GetVehicleFlags() const { return m_vehicleFlags; }
    // Tracks and roads only: the references that name the extras (track mods,
    // road mods) a tile's extra bits choose from, as a range of GetReferences().
    // The game keeps, in this order, those that match a carried object.
    size_t GetExtrasFirst() const { return m_extrasFirst; }
    size_t GetExtrasCount() const { return m_extrasCount; }
    // Roads only: the flags word of the road's data; -1 for other classes.
    int GetRoadFlags() const { return m_roadFlags; }
    // Vehicles only: the year from which the game offers the vehicle to the
    // companies (u16 at 0x114 of the object data) and the year it takes it
    // away (u16 at 0x116; NeverObsolete: never). 0 when the data gives none.
    static constexpr uint16_t NeverObsolete = 0xFFFF;
    uint16_t GetDesignYear() const { return m_designYear; }
    uint16_t GetObsoleteYear() const { return m_obsoleteYear; }

    // The names this object references, as stored in its data.
    const wxArrayString& GetDepends() const { return m_depends; }
    // The same references with class, name bytes and whether the game needs them.
    const std::vector<ObjectReference>& GetReferences() const { return m_references; }
    // The catalogue entry each dependency resolves to, or null; parallel to GetDepends.
    const std::vector<const ObjDataFile*>& GetResolved() const { return m_resolved; }
    // One text per dependency: the description of the entry it resolves to, or the name itself.
    const wxArrayString& GetUses() const { return m_uses; }
    // The entries whose references resolve to this one (to an entry of this
    // name), each once, in catalogue order; names, descriptions and entries
    // are parallel.
    const wxArrayString& GetUsedByNames() const { return m_usedByNames; }
    const wxArrayString& GetUsedByDescriptions() const { return m_usedByDescriptions; }
    const std::vector<const ObjDataFile*>& GetUsedBy() const { return m_usedBy; }
    // The objects the game loads together with this one, each once, in the
    // order of the references; a reference with an empty name names nothing.
    std::vector<RequiredObject> GetRequired() const;

    // Fills the "Uses" and "Used by" lists; the catalogue must have linked
    // its entries already (ObjectCatalogue::ResolveDependencies does both).
    void ResolveDependencies(const ObjectCatalogue& catalogue);
    // The entry's "file" element of objcache.xml.
    std::unique_ptr<TiXmlElement> MakeCacheElement() const;

private:
    friend class ObjectCatalogue;
    // Keeps entries between starts and makes them again, field by field.
    friend class CatalogueCache;

    ObjDataFile() = default;

    void Read();
    void ReadWithinMemory(wxInputStream& in);
    void Read(wxInputStream& in);
    void ReadData(const ObjDataBlock& block);
    void ReadHeaderName();
    void ResolveReferences(const ObjectCatalogue& catalogue);
    void FillUsedBy(const ObjectCatalogue& catalogue);

    wxString m_problem;
    bool m_complete = true;
    Header m_header = {};
    int m_class = 0;
    wxString m_name;
    wxString m_description;
    wxString m_headerName;
    int m_vehicleType = -1;
    int m_vehicleMode = -1;
    int m_vehicleFlags = -1;
    size_t m_extrasFirst = 0;
    size_t m_extrasCount = 0;
    int m_roadFlags = -1;
    uint16_t m_designYear = 0;
    uint16_t m_obsoleteYear = 0;
    const std::vector<uint8_t>* m_packedData = nullptr;
    wxArrayString m_depends;
    std::vector<ObjectReference> m_references;
    std::vector<const ObjDataFile*> m_resolved;
    wxArrayString m_uses;
    wxArrayString m_usedByNames;
    wxArrayString m_usedByDescriptions;
    std::vector<const ObjDataFile*> m_usedBy;
};

// A vehicle's years as the game's object selection words them, joined by
// between: "Designed 1955, Obsolete 1990", or only "Designed 1955" for one
// never obsolete; empty for other objects and for data without years.
wxString VehicleYearsText(const ObjDataFile& entry, const wxString& between = ", ");

// An object as the lists show it, its file name after it in brackets:
// "4/7 Ibex (OG_AE47)"; the name alone when that is all there is to say.
wxString DescribedName(const ObjDataFile& entry);

// The order of the lists: by description, letter case ignored, then by name.
bool ListsBefore(const ObjDataFile& a, const ObjDataFile& b);
// Whether two objects' descriptions are the same to a reader, letter case ignored.
bool SameDescription(const ObjDataFile& a, const ObjDataFile& b);
// An object's description with its file name after it, which tells it from
// another listed object of the same description: "Passenger Carriage — OG_PCAR2".
wxString DescriptionWithName(const ObjDataFile& entry);

// The description rule: bytes 0x80 and above dropped, then trailing white space.
wxString MakeDescription(const wxString& firstString);

// Reads an object file's 16-byte header from in, and the class it gives.
// Empty when the header is whole and the class is an object class; else the
// problem in words.
wxString ReadObjectHeader(wxInputStream& in, ObjDataFile::Header& header, int& objectClass);

// Why an object's decoded data cannot be used (empty when it can): the chunk
// could not be read, the data is shorter than the class's fixed part, or the
// header's checksum does not match it. The game refuses such an object.
wxString CheckObjectData(const ObjDataBlock& block, const ObjDataFile::Header& header, int fixedSize);

// The name the game gives the file of an object it installs from a saved
// game: the header name up to its first blank, upper-cased (without ".DAT").
wxString PackedFileName(const ObjDataFile::Header& header);
