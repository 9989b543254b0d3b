// One chunk in any encoding, read from a stream the way every reader does.
#include <cstddef>
#include <cstdint>

#include <wx/mstream.h>

#include "format/Block.h"
#include "format/LocoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxMemoryInputStream in(data, size);
    Block block(in);
    if (block.IsOk()) {
        // A valid chunk must survive being written back.
        LocoFile owner;
        wxMemoryOutputStream out;
        block.Write(out, owner);
        if (out.GetLength() != wxFileOffset(block.GetSize() + ChunkHeaderSize))
            __builtin_trap();
        block.ReadString(0, 8);
    }
    return 0;
}
