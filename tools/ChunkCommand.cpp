#include <memory>

#include <wx/cmdline.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "format/Block.h"
#include "format/SaveGameFile.h"
#include "format/StreamRead.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "tools/Commands.h"

namespace {

// One chunk from in; a failed read is said once, as the chunk's problem.
std::unique_ptr<Block> ReadQuietly(wxInputStream& in)
{
    wxLogNull quiet;
    return std::make_unique<Block>(in);
}

// Whether a first chunk is a saved game's header, as the saved game's reader
// takes it: such a file's chunks are numbered by that reader.
bool IsSaveHeader(const Block& header)
{
    return header.GetSize() >= 2 && header[0] == SaveGameFile::SavedGameType
           && (header[1] & SaveGameFile::SaveDetailsFlag);
}

// A saved game's chunks as info lists them: the reader skips each packed
// object's raw 16-byte header, which is no chunk.
int WriteSaveChunk(const wxString& path, unsigned long wanted, const wxString& output)
{
    ObjectCatalogue none;  // the chunks' bytes need no objects
    const std::unique_ptr<SaveGameFile> file = OpenSave(path, wxString(), none);
    if (!file)
        return ExitRefused;
    const BlockList& chunks = file->GetChunks();
    if (wanted > chunks.size()) {
        PrintError(wxString::Format("%s: chunk %lu: the saved game has %zu chunks", wxFileName(path).GetFullName(),
                                    wanted, chunks.size()));
        return ExitRefused;
    }
    const Block& block = *chunks[wanted - 1].block;
    return OutputExit(WriteOutputFile(path, output, block.GetData().data(), block.GetSize()));
}

}  // namespace

int RunChunkCommand(const wxCmdLineParser& line)
{
    unsigned long wanted = 0;
    if (!line.GetParam(1).ToULong(&wanted) || wanted == 0)
        return ExitUsage;
    const wxString path = line.GetParam(0);
    const wxString output = line.GetParam(2);
    const wxString name = wxFileName(path).GetFullName();
    wxFile file;
    if (!OpenInputFile(path, file))
        return ExitRefused;
    wxFileInputStream in(file);
    const bool objectFile = path.Upper().EndsWith(".DAT");
    if (objectFile) {
        uint8_t header[ObjectHeaderSize];  // object data files open with their header, not a chunk
        wxLogNull quiet;
        if (ReadUpTo(in, header, sizeof header) != sizeof header) {
            PrintError(wxString::Format("%s: the file is shorter than its 16-byte object header", name));
            return ExitRefused;
        }
    }
    // Chunks one after another: an object file's one, and those of any file
    // but a saved game (a scenario, a landscape).
    for (unsigned long index = 1;; ++index) {
        const std::unique_ptr<Block> block = ReadQuietly(in);
        if (!block->IsOk()) {
            PrintError(wxString::Format("%s: chunk %lu: %s", name, index, block->GetProblem()));
            return ExitRefused;
        }
        if (index == 1 && !objectFile && IsSaveHeader(*block))
            return WriteSaveChunk(path, wanted, output);
        if (index == wanted)
            return OutputExit(WriteOutputFile(path, output, block->GetData().data(), block->GetSize()));
    }
}
