#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/object.h>
#include <wx/string.h>

// Base of the game's files. Chunks feed every byte they write to their owning
// file, which keeps the running checksum that ends a saved game.
class LocoFile : public wxObject {
public:
    explicit LocoFile(const wxString& path = wxString()) : m_path(path) {}
    LocoFile(const LocoFile& other) : wxObject(), m_path(other.m_path) {}
    LocoFile& operator=(const LocoFile& other) = default;
    ~LocoFile() override = default;

    // Writes the file to path; true when every byte reached the disk.
    virtual bool Save(const wxString& path);
    virtual void AddToChecksum(uint8_t byte);
    // The same for a run of bytes; files that keep a checksum override it for speed.
    virtual void AddToChecksum(const uint8_t* data, size_t size);

    const wxString& GetPath() const { return m_path; }

protected:
    wxString m_path;
};
