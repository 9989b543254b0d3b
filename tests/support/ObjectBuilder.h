#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "objects/ObjectClass.h"
#include "objects/ObjectReference.h"
#include "support/ChunkEncoders.h"

// A reference to another object: 16 bytes in header form, the name padded
// with spaces. References inside object data usually carry origin 0.
Bytes ObjectRef(int objectClass, const std::string& name, uint8_t originBits = 0);
// A reference to a required object of the class, as an object file's reader gives it.
ObjectReference Requires(int objectClass, const std::string& name);
// A reference slot that holds nothing: 16 bytes of 0xFF.
Bytes EmptyRef();
// The game's object checksum over header byte 0, the name bytes and the decoded data.
uint32_t ObjectChecksum(const uint8_t* header, const Bytes& data);

struct Dependency {
    int objectClass;
    std::string name;
};

// Builds object data files of every class: header (class byte with origin
// bits, three flag bytes, name, checksum), the fixed part, the string tables,
// the class's variable part and whatever follows it, in any chunk encoding.
class ObjectBuilder {
public:
    // Origin defaults to the game's own objects, the encoding to run-length,
    // the file name to the header name plus ".DAT".
    ObjectBuilder(int objectClass, const std::string& headerName);

    ObjectBuilder& Origin(ObjectOrigin origin);
    ObjectBuilder& ClassByte(uint8_t byte0);  // raw, e.g. a class above 33
    ObjectBuilder& FlagBytes(uint8_t b1, uint8_t b2, uint8_t b3);
    ObjectBuilder& NameField(const Bytes& eightBytes);  // raw name bytes, no padding added
    ObjectBuilder& Checksum(uint32_t value);             // instead of the computed one
    ObjectBuilder& Encoding(CompressionType type);
    ObjectBuilder& FileName(const wxString& name);

    // Bytes of the fixed part.
    ObjectBuilder& Byte(size_t offset, uint8_t value);
    ObjectBuilder& Word(size_t offset, uint16_t value);
    ObjectBuilder& String(int table, const std::string& text, uint8_t language = 0);
    // The first string of table 0, which gives the description.
    ObjectBuilder& Description(const std::string& text) { return String(0, text); }
    // Lays out the class's variable part, and the counts in the fixed part
    // that govern it, so that the walk reads exactly these references.
    ObjectBuilder& Uses(const std::vector<Dependency>& references);
    // Raw bytes appended to the variable part.
    ObjectBuilder& Variable(const Bytes& bytes);
    ObjectBuilder& Ref(int objectClass, const std::string& name) { return Variable(ObjectRef(objectClass, name)); }
    // Bytes after the variable part, such as an image table.
    ObjectBuilder& Tail(const Bytes& bytes);
    // An image table: count, data size, count 16-byte entries, then the data.
    ObjectBuilder& ImageTable(uint32_t entries, const Bytes& imageData);

    int GetObjectClass() const { return m_class; }
    const wxString& GetFileName() const { return m_fileName; }
    Bytes Header() const;  // the 16 header bytes, checksum included
    Bytes Data() const;    // the decoded object data
    Bytes Build() const;   // the whole file

private:
    int m_class;
    uint8_t m_byte0;
    uint8_t m_flags[3] = {0, 0, 0};
    Bytes m_name;
    bool m_checksumSet = false;
    uint32_t m_checksum = 0;
    CompressionType m_encoding = CompressionType::RunLength;
    wxString m_fileName;
    Bytes m_fixed;
    std::vector<std::vector<std::pair<uint8_t, std::string>>> m_tables;
    Bytes m_variable;
    Bytes m_tail;
};

// Writes the object's file into dir; returns its path.
wxString WriteObjectFile(const wxString& dir, const ObjectBuilder& object);
// Creates gameDir/ObjData holding these objects; returns the ObjData path.
wxString WriteObjDataDir(const wxString& gameDir, const std::vector<ObjectBuilder>& objects);

class ObjectCatalogue;
class ObjDataFile;
struct ObjectReference;

// A catalogue entry made in memory: its header is the one ObjectBuilder would
// give an object of that class and name; depends names the objects it uses.
ObjDataFile CatalogueEntry(int objectClass, const std::string& name, const std::string& description,
                           const std::vector<std::string>& depends = {});
// The same, filed as name with the header of object, for a header name or an
// origin of its own; references name the used objects with their classes.
ObjDataFile CatalogueEntry(const wxString& name, const ObjectBuilder& object, const wxString& description,
                           const std::vector<wxString>& depends);
ObjDataFile CatalogueEntry(const wxString& name, const ObjectBuilder& object, const wxString& description,
                           std::vector<ObjectReference> references);
// A linked catalogue of these entries, in this order.
ObjectCatalogue MakeCatalogue(std::vector<ObjDataFile> entries);

// The catalogue of a game directory without objects, for saved games read
// without one.
const ObjectCatalogue& EmptyCatalogue();

// Reads gameDir/ObjData into a catalogue, without progress or cache file.
ObjectCatalogue ReadCatalogueOf(const wxString& gameDir);
