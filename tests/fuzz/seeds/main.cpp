// Writes the seed corpora of the fuzz targets: fuzz-seeds DIR makes DIR/chunk, ...
#include <cstdio>
#include <string>

#include <wx/filename.h>
#include <wx/init.h>

#include "support/ChunkEncoders.h"
#include "support/TestFiles.h"

namespace {

void WriteSeed(const wxString& dir, const wxString& name, const Bytes& bytes)
{
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    FILE* f = std::fopen((dir + "/" + name).utf8_str(), "wb");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes Sample(size_t n)
{
    Bytes out;
    static const char text[] = "coal train to the steel works; coal train back. ";
    for (size_t i = 0; out.size() < n; ++i)
        out.push_back(i % 97 < 40 ? uint8_t(text[i % (sizeof text - 1)]) : uint8_t(0));
    return out;
}

void ChunkSeeds(const wxString& dir)
{
    for (int type = 0; type < 4; ++type)
        WriteSeed(dir, wxString::Format("type%d", type), MakeChunk(CompressionType(type), Sample(600)));
    WriteSeed(dir, "empty", MakeChunk(CompressionType::RunLength, {}));
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 1;
    }
    const wxString root = wxString::FromUTF8(argv[1]);
    ChunkSeeds(root + "/chunk");
    return 0;
}
