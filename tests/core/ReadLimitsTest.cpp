#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <wx/filefn.h>
#include <wx/filename.h>

#include "format/ByteReader.h"
#include "format/SaveGameFile.h"
#include "heapmeter/HeapMeter.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// A file of size bytes that starts with head and holds zeros after it,
// without the zeros taking room on the disk.
wxString WriteSparse(const TempDir& dir, const wxString& name, const Bytes& head, int64_t size)
{
    const wxString path = dir.Write(name, head);
    std::error_code error;
    std::filesystem::resize_file(std::filesystem::u8path(std::string(path.utf8_str())), uintmax_t(size), error);
    EXPECT_FALSE(error) << error.message();
    return path;
}

// The start of an object file whose chunk, uncompressed, runs to the end of
// a file of size bytes: a sound object's data, then zeros.
Bytes ObjectFileHead(int64_t size)
{
    const ObjectBuilder object(C::Cargo, "HUGE");
    Bytes head = object.Header();
    Append(head, MakeRawChunk(0, object.Data()));
    PutU32LE(&head[ObjectHeaderSize + 1], uint32_t(size - int64_t(ObjectHeaderSize + ChunkHeaderSize)));
    return head;
}

#ifdef _WIN32

// A pipe of this process's own, open until it ends: Windows keeps pipes under
// \\.\pipe\, not in folders.
wxString MakePipe()
{
    static int made = 0;
    const wxString path = wxString::Format("\\\\.\\pipe\\kestrin-test-%lu-%d", GetCurrentProcessId(), ++made);
    EXPECT_NE(CreateNamedPipeW(path.wc_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr),
              INVALID_HANDLE_VALUE);
    return path;
}

#else

wxString MakeFifo(const TempDir& dir, const wxString& name)
{
    EXPECT_EQ(mkfifo(dir.File(name).fn_str(), 0600), 0);
    return dir.File(name);
}

wxString MakeSocket(const TempDir& dir, const wxString& name)
{
    const std::string path(dir.File(name).utf8_str());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);  // the socket's name stays in the folder
    return dir.File(name);
}

#endif

wxString MakeFolder(const TempDir& dir)
{
    wxMkdir(dir.File("GAME"));
    return dir.File("GAME");
}

struct NotAFile {
    const char* why;
    std::function<wxString(const TempDir&)> make;
    const char* problem;
};

#ifdef _WIN32

const NotAFile NotFiles[] = {
    {"a named pipe", [](const TempDir&) { return MakePipe(); }, "it is a named pipe, not a file"},
    {"a device", [](const TempDir&) { return wxString("NUL"); }, "it is a device, not a file"},
    {"a folder", MakeFolder, "it is a folder, not a file"},
};

#else

const NotAFile NotFiles[] = {
    {"a named pipe", [](const TempDir& dir) { return MakeFifo(dir, "GAME"); }, "it is a named pipe, not a file"},
    {"a link to a named pipe",
     [](const TempDir& dir) {
         MakeFifo(dir, "PIPE");
         EXPECT_EQ(symlink("PIPE", dir.File("GAME").fn_str()), 0);
         return dir.File("GAME");
     },
     "it is a named pipe, not a file"},
    {"a device", [](const TempDir&) { return wxString("/dev/zero"); }, "it is a device, not a file"},
    {"a folder", MakeFolder, "it is a folder, not a file"},
    {"a socket", [](const TempDir& dir) { return MakeSocket(dir, "GAME"); }, "it is a socket, not a file"},
};

#endif

}  // namespace

// Opening a pipe would wait for a writer for ever; reading a device may never end.
TEST(ReadLimits, PipesDevicesFoldersAndSocketsAreRefusedBeforeTheyAreOpened)
{
    for (const NotAFile& c : NotFiles) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const wxString path = c.make(dir);
        const wxString name = wxFileName(path).GetFullName();
        {
            LogCapture log;
            const SaveGameFile save(path, EmptyCatalogue());
            EXPECT_FALSE(save.IsOk());
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_EQ(log.Errors()[0], "Cannot open " + name + ": " + c.problem + ".");
        }
        {
            LogCapture log;
            const ObjDataFile object(path);
            EXPECT_FALSE(object.IsOk());
            EXPECT_EQ(object.GetProblem(), c.problem);
            EXPECT_TRUE(log.Errors().empty());
        }
        for (const std::string& left : ListNames(dir.Path()))
            wxRemoveFile(dir.File(wxString::FromUTF8(left.c_str())));
    }
}

TEST(ReadLimits, ASavedGameAboveItsCapIsRefusedBeforeAnythingIsRead)
{
    TempDir dir;
    const int64_t cap = int64_t(SaveGameFile::MaxFileSize);
    const wxString above = WriteSparse(dir, "BIG.SV5", {}, cap + 1);
    LogCapture log;
    ResetHeapPeak();
    const size_t before = HeapInUse();
    const SaveGameFile refused(above, EmptyCatalogue());
    EXPECT_LT(HeapPeak() - before, size_t(1) << 20);
    EXPECT_FALSE(refused.IsOk());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Cannot open BIG.SV5: at 268435457 bytes it is too large to be a saved game.");

    // At the cap itself the size passes, and the zeros fail as a header.
    const SaveGameFile atCap(WriteSparse(dir, "CAP.SV5", {}, cap), EmptyCatalogue());
    EXPECT_FALSE(atCap.IsOk());
    EXPECT_TRUE(Contains(atCap.GetProblem(), "chunk 1 (header): it holds 0 bytes")) << atCap.GetProblem();
}

TEST(ReadLimits, AnObjectFileAboveItsCapIsLeftOutBeforeAnythingIsAllocated)
{
    TempDir dir;
    ASSERT_TRUE(wxMkdir(dir.File("ObjData")));
    const int64_t cap = int64_t(ObjDataFile::MaxFileSize);
    const wxString above = WriteSparse(dir, "ObjData/HUGE.DAT", ObjectFileHead(cap + 1), cap + 1);
    ResetHeapPeak();
    const size_t before = HeapInUse();
    const ObjDataFile refused(above);
    EXPECT_LT(HeapPeak() - before, size_t(1) << 20);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.GetProblem(), "at 67108865 bytes it is too large to be an object data file");

    LogCapture log;
    const ObjectCatalogue catalogue = ReadCatalogueOf(dir.Path());
    EXPECT_EQ(catalogue.GetCount(), 0u);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0],
              "HUGE.DAT is left out of the object list: at 67108865 bytes it is too large to be an object data file");

    // At the cap the file is read, and its checksum gives it away.
    const ObjDataFile atCap(WriteSparse(dir, "CAP.DAT", ObjectFileHead(cap), cap));
    EXPECT_FALSE(atCap.IsOk());
    EXPECT_TRUE(Contains(atCap.GetProblem(), "does not match its data")) << atCap.GetProblem();
}

// Chunks small on the disk may decode to far more; the sum of all of them has
// a cap as each chunk has its own.
TEST(ReadLimits, ASavedGameWhoseChunksDecodeToMoreThanTheCapIsRefused)
{
    // Five packed objects of 52 MiB each, every one within the cap of a
    // chunk, run-length coded as runs of 129 zeros.
    constexpr size_t Objects = 5;
    constexpr size_t Runs = (size_t(52) << 20) / 129;
    SaveBuilder builder;
    for (size_t i = 0; i < Objects; ++i)
        builder.AddPackedObject(ObjectHeaderBytes(0x17, "BIG" + std::to_string(i)), Bytes{0});
    SaveLayout layout;
    const Bytes small = builder.Build(&layout);
    Bytes runs;
    runs.reserve(Runs * 2);
    for (size_t i = 0; i < Runs; ++i)
        runs.insert(runs.end(), {0x80, 0x00});

    Bytes bytes(small.begin(), small.begin() + long(layout.Of(ChunkRole::PackedObject, 0).start));
    for (size_t i = 0; i < Objects; ++i) {
        const SaveLayout::Chunk& packed = layout.Of(ChunkRole::PackedObject, i);
        bytes.insert(bytes.end(), small.begin() + long(packed.start), small.begin() + long(packed.headerOffset));
        Append(bytes, MakeRawChunk(uint8_t(CompressionType::RunLength), runs));
    }
    bytes.insert(bytes.end(), small.begin() + long(layout.Of(ChunkRole::ObjectTable).start), small.end());
    ASSERT_LT(bytes.size(), size_t(8) << 20);

    TempDir dir;
    const wxString path = dir.Write("GAME.SV5", bytes);
    LogCapture log;
    const SaveGameFile file(path, EmptyCatalogue());
    EXPECT_FALSE(file.IsOk());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Cannot open GAME.SV5: its chunks decode to more than 256 MiB.");
}

// Sizes within the caps may still find no memory; the reader says so and
// the program goes on.
TEST(ReadLimits, AFileThatCannotBeAllocatedIsRefusedNotAborted)
{
    TempDir dir;
    const wxString save = SaveBuilder().Write(dir);  // its game state is 4.8 MB
    const ObjectBuilder big = ObjectBuilder(C::Cargo, "BIG").Tail(Bytes(size_t(2) << 20, 7));
    const ObjectBuilder small = ObjectBuilder(C::Cargo, "SMALL");
    WriteObjDataDir(dir.Path(), {big, small});

    LogCapture log;
    ObjectCatalogue catalogue;
    {
        const ScopedAllocationLimit limit(size_t(1) << 20);
        const SaveGameFile file(save, EmptyCatalogue());
        EXPECT_FALSE(file.IsOk());
        const ObjDataFile object(dir.File("ObjData/BIG.DAT"));
        EXPECT_FALSE(object.IsOk());
        EXPECT_EQ(object.GetProblem(), "there is not enough memory to read it");
        catalogue = ReadCatalogueOf(dir.Path());
    }
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Cannot open GAME.SV5: there is not enough memory to read it.");
    ASSERT_EQ(catalogue.GetCount(), 1u);
    EXPECT_EQ(catalogue.Get(0).GetName(), "SMALL");
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0], "BIG.DAT is left out of the object list: there is not enough memory to read it");

    // With the memory back, both read.
    EXPECT_TRUE(SaveGameFile(save, EmptyCatalogue()).IsOk());
    EXPECT_TRUE(ObjDataFile(dir.File("ObjData/BIG.DAT")).IsOk());
}
