// Saving: the chunks written into a new file beside the old one, read back
// and compared, then put in the old one's place with a backup.
#include "format/SaveGameFile.h"

#include <algorithm>
#include <cstring>

#include <wx/log.h>
#include <wx/stream.h>

#include "format/Block.h"
#include "format/ByteReader.h"
#include "format/ByteSum.h"
#include "format/FileOps.h"
#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/PackedObjects.h"
#include "format/SaveGameMessages.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"

namespace {

// Hands every write to the file operations, so saving fails exactly where they do.
class FileOpsOutputStream : public wxOutputStream {
public:
    FileOpsOutputStream(FileOps& ops, FileOps::Handle handle) : m_ops(ops), m_handle(handle) {}
    const wxString& GetProblem() const { return m_problem; }
    uint64_t Written() const { return m_written; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (m_problem.empty() && m_ops.Write(m_handle, static_cast<const uint8_t*>(buffer), size, m_problem)) {
            m_written += size;
            return size;
        }
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }

private:
    FileOps& m_ops;
    FileOps::Handle m_handle;
    wxString m_problem;
    uint64_t m_written = 0;
};

// Reads the new file back through the handle it was written with: until it
// takes the old one's place it may have no name to open it by.
class FileOpsInputStream : public wxInputStream {
public:
    FileOpsInputStream(FileOps& ops, FileOps::Handle handle, uint64_t length)
        : m_ops(ops), m_handle(handle), m_length(length)
    {
    }
    const wxString& GetProblem() const { return m_problem; }
    wxFileOffset GetLength() const override { return wxFileOffset(m_length); }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        size_t got = 0;
        if (!m_problem.empty() || !m_ops.Read(m_handle, m_offset, static_cast<uint8_t*>(buffer), size, got, m_problem)) {
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        if (got == 0)
            m_lasterror = wxSTREAM_EOF;
        m_offset += got;
        return got;
    }
    wxFileOffset OnSysTell() const override { return wxFileOffset(m_offset); }

private:
    FileOps& m_ops;
    FileOps::Handle m_handle;
    uint64_t m_length;
    uint64_t m_offset = 0;
    wxString m_problem;
};

}  // namespace

bool SaveGameFile::Save(const wxString& path)
{
    return Save(path, Backup::Keep);
}

bool SaveGameFile::Save(const wxString& path, Backup backup)
{
    if (!IsOk()) {
        wxLogError("Cannot save %s: the saved game was not read.", NameOf(path));
        return false;
    }
    // Locks keep every edit from breaking the world; should one slip
    // through, the file is left as it is.
    const std::vector<wxString> blockers = m_objDataList->FindSaveBlockers();
    if (!blockers.empty()) {
        wxString why;
        for (const wxString& line : blockers)
            why << "\n" << line;
        wxLogError("Cannot save %s: the game could not load it:%s", NameOf(path), why);
        return false;
    }
    PrepareForSave();
    // Through a link, the file it points to is replaced and the link stays.
    wxString target, problem;
    if (!ResolveFileLinks(path, target, problem))
        problem = wxString::Format("its link cannot be followed (%s); the file is unchanged", problem);
    else if ((problem = WhyNotAFile(target)).empty())  // a folder, pipe or device keeps its name
        problem = WriteAtomically(target, backup);
    if (problem.empty()) {
        // The file now holds what memory holds, with a checksum that matches.
        m_hasStoredChecksum = true;
        m_storedChecksum = m_computedChecksum = m_checksum;
        m_trailingBytes = 0;
        return true;
    }
    wxLogError("Cannot save %s: %s", NameOf(path), AsSentence(problem));
    return false;
}

// The edits reach the chunk bytes in this order: the object table first, then
// the vehicle flags, which refer to its slots, then the vehicle-type masks,
// which follow the flags. Each chunk's UpdateData packs its part as it is written.
void SaveGameFile::PrepareForSave()
{
    m_objDataList->ReconcileSelection();
    m_gameData->UpdateVehicleFlags(*m_objDataList);
    m_gameData->UpdateVehicleTypes(*m_objDataList);
    UpdatePackedObjects();
}

// A packed object stays byte for byte unless the player took its object out
// (or, unpacking, the game directory has it); packing adds every carried
// object of the directory that is not the base game's own and not packed yet.
void SaveGameFile::UpdatePackedObjects()
{
    const ObjDataListBlock& table = *m_objDataList;
    BlockList packed, others, candidates;
    for (SaveChunk& chunk : m_blocks)
        (chunk.role == ChunkRole::PackedObject ? candidates : others).push_back(std::move(chunk));
    // One taken out at an earlier save and ticked again comes back.
    for (SaveChunk& chunk : m_droppedPacked)
        candidates.push_back(std::move(chunk));
    m_droppedPacked.clear();
    for (SaveChunk& chunk : candidates) {
        const uint8_t* header = chunk.packedHeader.data();
        const bool takenOut = !table.CarriesObject(header) && !table.WasPackedWithoutSlot(header);
        const bool unpacked = m_packing == Packing::Unpack && m_catalogue.FindInstalled(header);
        // The save's objects refer to their chunk's data, so a chunk dropped stays in memory.
        (unpacked ? m_unpacked : takenOut ? m_droppedPacked : packed).push_back(std::move(chunk));
    }
    if (m_packing == Packing::Pack) {
        for (int objectClass = 0; objectClass < ObjectClassCount; ++objectClass) {
            for (const wxString& name : table.GetSelected(objectClass)) {
                const ObjDataFile* entry = table.EntryOf(objectClass, name);
                if (!entry || entry->IsPacked() || table.IsLackedEntry(*entry)
                    || IsBaseGameObject(objectClass, entry->GetHeader().data() + HeaderNameOffset))
                    continue;
                const bool already = std::any_of(packed.begin(), packed.end(), [&](const SaveChunk& chunk) {
                    return chunk.packedHeader == entry->GetHeader();
                });
                PackedChunk read;
                wxString problem;
                if (already)
                    continue;
                if (!ReadObjectForPacking(*entry, read, problem)) {
                    wxLogWarning("%s was not packed into the saved game: %s.", entry->GetName(), problem);
                    continue;
                }
                SaveChunk chunk{ChunkRole::PackedObject, std::move(read.chunk), {}};
                std::copy(read.header.begin(), read.header.end(), chunk.packedHeader.begin());
                packed.push_back(std::move(chunk));
            }
        }
    }
    // They stand after the header and the save details.
    m_blocks.clear();
    for (size_t i = 0; i < others.size(); ++i) {
        m_blocks.push_back(std::move(others[i]));
        if (m_blocks.back().role == ChunkRole::SaveDetails)
            for (SaveChunk& chunk : packed)
                m_blocks.push_back(std::move(chunk));
    }
    m_packedCount = uint16_t(std::min<size_t>(packed.size(), UINT16_MAX));
    Block& header = *m_blocks.front().block;
    header[PackedCountOffset] = uint8_t(m_packedCount & 0xFF);
    header[PackedCountOffset + 1] = uint8_t(m_packedCount >> 8);
}

bool SaveGameFile::WriteTo(wxOutputStream& out)
{
    m_checksum = 0;
    for (SaveChunk& chunk : m_blocks) {
        if (chunk.role == ChunkRole::PackedObject) {
            AddToChecksum(chunk.packedHeader.data(), chunk.packedHeader.size());
            out.Write(chunk.packedHeader.data(), chunk.packedHeader.size());
            if (out.LastWrite() != chunk.packedHeader.size())
                return false;
        }
        if (!chunk.block->Write(out, *this))
            return false;
    }
    uint8_t checksum[ChecksumSize];
    PutU32LE(checksum, m_checksum);  // not part of its own sum
    out.Write(checksum, sizeof checksum);
    return out.LastWrite() == sizeof checksum;
}

// The old file is touched only once the new one is complete on the disk, so a
// failure at any step leaves the player's file under its own name. Until then
// the new file has no name where the system allows, so nothing of it outlives
// a save cut short.
wxString SaveGameFile::WriteAtomically(const wxString& path, Backup backup)
{
    wxString temp;
    uint64_t length = 0;
    const wxString problem = WriteNewFile(
        path,
        [this, &length](FileOps& ops, FileOps::Handle handle) {
            FileOpsOutputStream out(ops, handle);
            if (!WriteTo(out))
                return wxString::Format("cannot write the new file (%s)", out.GetProblem());
            length = out.Written();
            return wxString();
        },
        [this, &length, &path](FileOps& ops, FileOps::Handle handle) { return VerifyTemp(ops, handle, length, path); },
        temp);
    if (!problem.empty())
        return problem + "; the file is unchanged";
    return Replace(GetFileOps(), temp, path, backup);
}

// The new file is read back with the reader that opens saved games, so a
// file that reaches the disk other than it was meant (a failing disk or
// file system, a fault in our own writing) never replaces the player's file.
wxString SaveGameFile::VerifyTemp(FileOps& ops, FileOps::Handle handle, uint64_t length, const wxString& path) const
{
    FileOpsInputStream in(ops, handle, length);
    const SaveGameFile written(in, path, m_catalogue, QuietRead{});
    if (!in.GetProblem().empty())
        return wxString::Format("cannot read the new file back (%s)", in.GetProblem());
    if (!written.IsOk())
        return wxString::Format("the new file does not read back (%s)", written.GetProblem());
    const wxString difference = CompareWith(written);
    if (!difference.empty())
        return wxString::Format("the new file reads back other than it was written (%s)", difference);
    return wxString();
}

// Every chunk and packed header as written against its bytes in memory, then
// the end of the file.
wxString SaveGameFile::CompareWith(const SaveGameFile& written) const
{
    if (written.m_blocks.size() != m_blocks.size())
        return wxString::Format("%zu chunks instead of %zu", written.m_blocks.size(), m_blocks.size());
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const SaveChunk& meant = m_blocks[i];
        const SaveChunk& got = written.m_blocks[i];
        if (got.role != meant.role)
            return ChunkLabel(i) + " is out of place";
        if (got.packedHeader != meant.packedHeader)
            return ChunkLabel(i) + ": its 16-byte object header differs";
        const std::vector<uint8_t>& a = meant.block->GetData();
        const std::vector<uint8_t>& b = got.block->GetData();
        if (a.size() != b.size())
            return wxString::Format("%s holds %zu bytes instead of %zu", ChunkLabel(i), b.size(), a.size());
        if (!a.empty() && std::memcmp(a.data(), b.data(), a.size()) != 0) {
            const size_t at = size_t(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
            return wxString::Format("%s differs at byte %zu", ChunkLabel(i), at);
        }
    }
    if (!written.m_hasStoredChecksum || written.m_storedChecksum != m_checksum
        || written.m_computedChecksum != m_checksum)
        return "its checksum does not match its bytes";
    if (written.m_trailingBytes != 0)
        return wxString::Format("%zu bytes follow its checksum", written.m_trailingBytes);
    return wxString();
}

namespace {

// The exchange has put the new file under the game's name and the previous
// one under the temporary name; only now does an older backup give way.
wxString KeepExchangedAsBackup(FileOps& ops, const wxString& temp, const wxString& path)
{
    const wxString backup = path + ".BAK";
    wxString reason;
    if (ops.Rename(temp, backup, reason))
        return wxString();
    const wxString problem = wxString::Format("cannot rename it to %s (%s)", NameOf(backup), reason);
    wxString undoReason;
    if (ops.ExchangeFiles(temp, path, undoReason) == FileOps::Exchange::Done) {
        ops.Remove(temp, reason);  // the new file again
        return problem + "; the file is unchanged";
    }
    if (undoReason.empty())
        undoReason = "the system cannot swap the files back";
    return wxString::Format("%s, nor put the previous file back (%s); %s is the new file and the previous one is "
                            "kept as %s",
                            problem, undoReason, NameOf(path), NameOf(temp));
}

// Where files cannot be exchanged: the previous file moves to the backup name,
// then the new one into its place, and back again if that fails.
wxString ReplaceByRenames(FileOps& ops, const wxString& temp, const wxString& path)
{
    const wxString backup = path + ".BAK";
    wxString reason;
    if (!ops.Rename(path, backup, reason)) {
        ops.Remove(temp, reason);
        return wxString::Format("cannot rename it to %s (%s); the file is unchanged", NameOf(backup), reason);
    }
    if (ops.Rename(temp, path, reason))
        return wxString();
    const wxString problem = wxString::Format("cannot move the new file into its place (%s)", reason);
    wxString restoreReason;
    const bool restored = ops.Rename(backup, path, restoreReason);
    ops.Remove(temp, reason);
    if (restored)
        return problem + "; the file is unchanged";
    return wxString::Format("%s, nor the previous file back from %s (%s); the previous file is kept as %s", problem,
                            NameOf(backup), restoreReason, NameOf(backup));
}

}  // namespace

// Puts the verified new file at temp in the place of path, the previous file
// becoming path + ".BAK" unless backup says otherwise. Removes temp itself
// when it fails, unless temp then holds the only copy of the previous file.
wxString SaveGameFile::Replace(FileOps& ops, const wxString& temp, const wxString& path, Backup backup)
{
    wxString problem;
    // A rename replaces the file in one step: the name is never missing.
    if (backup == Backup::Replace || !wxFileName::FileExists(path)) {
        wxString reason;
        if (!ops.Rename(temp, path, reason)) {
            const wxString problemText = wxString::Format("cannot move the new file into its place (%s)", reason);
            ops.Remove(temp, reason);
            return backup == Backup::Replace ? problemText + "; the file is unchanged" : problemText;
        }
    } else {
        wxString reason;
        switch (ops.ExchangeFiles(temp, path, reason)) {
        case FileOps::Exchange::Done:
            problem = KeepExchangedAsBackup(ops, temp, path);
            break;
        case FileOps::Exchange::Failed:
            ops.Remove(temp, reason);
            return wxString::Format("cannot move the new file into its place (%s); the file is unchanged", reason);
        case FileOps::Exchange::NotSupported:
            problem = ReplaceByRenames(ops, temp, path);
            break;
        }
    }
    if (!problem.empty())
        return problem;
    const wxString dir = wxFileName(path).GetPath();
    wxString reason;
    ops.SyncDirectory(dir.empty() ? wxString(".") : dir, reason);  // the new file is in place already
    return wxString();
}
