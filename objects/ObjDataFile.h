#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "format/LocoFile.h"
#include "objects/ObjectClass.h"

class ObjectCatalogue;
class TiXmlElement;
class wxInputStream;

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
    ObjDataFile(const wxString& name, const Header& header, const wxString& description,
                const wxArrayString& depends);

    bool IsOk() const { return m_problem.empty(); }
    const wxString& GetProblem() const { return m_problem; }
    // False when the object data ended early; what was read before stands.
    bool IsComplete() const { return m_complete; }

    wxString GetName() const { return m_name; }
    wxString GetDescription() const { return m_description; }
    int GetObjectClass() const { return m_class; }
    // The header's 8 name bytes with every space removed.
    const wxString& GetHeaderName() const { return m_headerName; }
    // The file's 16 header bytes exactly as read.
    const Header& GetHeader() const { return m_header; }

    // The names this object references, as stored in its data.
    const wxArrayString& GetDepends() const { return m_depends; }
    // One text per dependency: the description of the object it names, or the name itself.
    const wxArrayString& GetUses() const { return m_uses; }
    // The entries that reference this one by its exact name, in catalogue order.
    const wxArrayString& GetUsedByNames() const { return m_usedByNames; }
    const wxArrayString& GetUsedByDescriptions() const { return m_usedByDescriptions; }

    // Fills the "Uses" and "Used by" lists from the whole catalogue.
    void ResolveDependencies(const ObjectCatalogue& catalogue);
    // The entry's "file" element of objcache.xml.
    std::unique_ptr<TiXmlElement> MakeCacheElement() const;

private:
    void Read();
    void ReadWithinMemory(wxInputStream& in);
    void Read(wxInputStream& in);
    void ReadHeaderName();

    wxString m_problem;
    bool m_complete = true;
    Header m_header = {};
    int m_class = 0;
    wxString m_name;
    wxString m_description;
    wxString m_headerName;
    wxArrayString m_depends;
    wxArrayString m_uses;
    wxArrayString m_usedByNames;
    wxArrayString m_usedByDescriptions;
};

// The description rule: bytes 0x80 and above dropped, then trailing white space.
wxString MakeDescription(const wxString& firstString);
