#include "objects/ObjDataFile.h"

#include <tinyxml.h>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "format/ByteReader.h"
#include "format/StreamRead.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjectCatalogue.h"

namespace {

constexpr unsigned DescriptionLimit = 0x80;  // accented letters and the game's colour codes go

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Why the object's data cannot be used; empty when it can.
wxString CheckData(const ObjDataBlock& block, const ObjDataFile::Header& header, int fixedSize)
{
    if (!block.IsOk())
        return block.GetProblem();
    if (block.GetSize() < size_t(fixedSize))
        return wxString::Format("its data holds %zu bytes, fewer than the %d of its class's fixed part",
                                block.GetSize(), fixedSize);
    // A damaged length or payload that still decodes shows here.
    const uint32_t stored = GetU32LE(header.data() + HeaderChecksumOffset);
    const uint32_t computed = ObjectDataChecksum(header.data(), block.GetData().data(), block.GetSize());
    if (stored != computed)
        return wxString::Format("its checksum 0x%08X does not match its data (0x%08X)", unsigned(stored),
                                unsigned(computed));
    return wxString();
}

}  // namespace

wxString MakeDescription(const wxString& firstString)
{
    wxString text;
    text.reserve(firstString.length());
    for (wxUniChar c : firstString) {
        if (c.GetValue() < DescriptionLimit)
            text += c;
    }
    return text.Trim();
}

ObjDataFile::ObjDataFile(const wxString& path) : LocoFile(path)
{
    m_name = UpperCase(wxFileName(path).GetName());
    Read();
}

ObjDataFile::ObjDataFile(wxInputStream& in, const wxString& path) : LocoFile(path)
{
    m_name = UpperCase(wxFileName(path).GetName());
    Read(in);
}

ObjDataFile::ObjDataFile(const wxString& name, const Header& header, const wxString& description,
                         const wxArrayString& depends)
    : m_header(header),
      m_class(HeaderClass(header.data())),
      m_name(UpperCase(name)),
      m_description(description),
      m_depends(depends)
{
    ReadHeaderName();
}

void ObjDataFile::Read()
{
    wxFile file;
    {
        wxLogNull quiet;  // the reason goes into one message of our own
        file.Open(m_path);
    }
    if (!file.IsOpened()) {
        m_problem = "the file cannot be opened";
        return;
    }
    wxFileInputStream in(file);
    Read(in);
}

void ObjDataFile::Read(wxInputStream& in)
{
    if (ReadUpTo(in, m_header.data(), m_header.size()) != m_header.size()) {
        m_problem = "the file is shorter than its 16-byte object header";
        return;
    }
    m_class = HeaderClass(m_header.data());
    if (!IsObjectClass(m_class)) {
        m_problem = wxString::Format("its header gives class %d, which is no object class", m_class);
        return;
    }
    ReadHeaderName();

    const int fixedSize = ObjectClassFixedSize(m_class);
    const ObjDataBlock block(in, m_class, fixedSize, ObjectClassStringTables(m_class));
    m_problem = CheckData(block, m_header, fixedSize);
    if (!m_problem.empty())
        return;
    m_complete = block.IsComplete();
    const std::vector<wxArrayString>& strings = block.GetStrings();
    if (!strings.empty() && !strings[0].empty())
        m_description = MakeDescription(strings[0][0]);
    m_depends = block.GetDepends();
}

void ObjDataFile::ReadHeaderName()
{
    m_headerName = BytesToString(m_header.data() + HeaderNameOffset, HeaderNameSize);
    m_headerName.Replace(" ", wxString());
}

void ObjDataFile::ResolveDependencies(const ObjectCatalogue& catalogue)
{
    m_uses.clear();
    m_usedByNames.clear();
    m_usedByDescriptions.clear();
    m_uses.reserve(m_depends.size());
    for (const wxString& dependency : m_depends) {
        const ObjDataFile* used = catalogue.FindObjectNoCase(dependency);
        m_uses.Add(used ? used->m_description : dependency);
    }
    const std::vector<size_t>& users = catalogue.FindUsers(m_name);
    m_usedByNames.reserve(users.size());
    m_usedByDescriptions.reserve(users.size());
    for (size_t user : users) {
        const ObjDataFile& entry = catalogue.Get(user);
        m_usedByNames.Add(entry.m_name);
        m_usedByDescriptions.Add(entry.m_description);
    }
}

std::unique_ptr<TiXmlElement> ObjDataFile::MakeCacheElement() const
{
    auto element = std::make_unique<TiXmlElement>("file");
    element->SetAttribute("name", Utf8(m_name));
    element->SetAttribute("class", m_class);
    element->SetAttribute("description", Utf8(m_description));
    for (const wxString& dependency : m_depends) {
        auto depends = new TiXmlElement("depends");
        depends->SetAttribute("name", Utf8(dependency));
        element->LinkEndChild(depends);
    }
    return element;
}
