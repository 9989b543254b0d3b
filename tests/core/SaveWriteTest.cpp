#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <wx/filefn.h>

#include "format/SaveGameFile.h"
#include "support/FaultyFileOps.h"
#include "support/FileSizeLimit.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

// A save opened from dir/GAME.SV5 and ready to be saved again.
struct OpenSave {
    explicit OpenSave(const SaveBuilder& builder = SaveBuilder().Encoding(SaveChunkId::Tiles,
                                                                           CompressionType::RunLength))
        : path(builder.Write(dir)), original(ReadAll(path)), file(path, EmptyCatalogue())
    {
    }
    TempDir dir;
    wxString path;
    Bytes original;
    SaveGameFile file;
};

SaveBuilder WithPackedObject()
{
    return SaveBuilder().AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Bytes(100, 1));
}

// A failed save: one error that says so, with the reason, and nothing changed.
void ExpectFailedSave(OpenSave& save, const char* inMessage)
{
    LogCapture log;
    EXPECT_FALSE(save.file.Save(save.path));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors()[0], "Cannot save GAME.SV5: ")) << log.Errors()[0];
    EXPECT_TRUE(Contains(log.Errors()[0], inMessage)) << log.Errors()[0];
    EXPECT_TRUE(Contains(log.Errors()[0], "; the file is unchanged.")) << log.Errors()[0];
    EXPECT_TRUE(ReadAll(save.path) == save.original);
    EXPECT_EQ(ListNames(save.dir.Path()), std::vector<std::string>{"GAME.SV5"});
}

void ExpectSaveGoesThrough(OpenSave& save)
{
    LogCapture log;
    EXPECT_TRUE(save.file.Save(save.path));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(ReadAll(save.path + ".BAK") == save.original);
    EXPECT_TRUE(SaveGameFile(save.path, EmptyCatalogue()).IsOk());
}

// Whether the file system under dir swaps two files in one step; where it
// cannot, saving moves them one by one, which other tests cover.
bool CanExchange(const TempDir& dir)
{
    const wxString a = dir.Write(".exchange-a", {1});
    const wxString b = dir.Write(".exchange-b", {2});
    SystemFileOps ops;
    wxString problem;
    const bool done = ops.ExchangeFiles(a, b, problem) == FileOps::Exchange::Done;
    wxRemoveFile(a);
    wxRemoveFile(b);
    return done;
}

// The name of the one temporary file left in dir, or an empty string.
std::string TempFileIn(const wxString& dir)
{
    for (const std::string& name : ListNames(dir))
        if (name.rfind(".GAME.SV5.", 0) == 0)
            return name;
    return std::string();
}

// The calls with the random part of the temporary name taken out.
std::vector<std::string> Steps(const FaultyFileOps& ops)
{
    std::vector<std::string> steps;
    for (std::string call : ops.Calls()) {
        const size_t temp = call.find(".GAME.SV5.");
        if (temp != std::string::npos)
            call.replace(temp, call.find(".tmp", temp) + 4 - temp, "TEMP");
        if (steps.empty() || (call != "write" && call != "read") || steps.back() != call)
            steps.push_back(call);  // one line for a run of writes or reads
    }
    return steps;
}

}  // namespace

// The new file takes the name and the previous one becomes the backup: in
// one exchange where the file system can swap two files, else one by one.
TEST(SaveWrite, ReplacesTheFileAndKeepsThePreviousOneAsBackup)
{
    struct Case {
        bool exchange;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {false, {"create", "write", "sync", "read", "name", "close", "exchange TEMP GAME.SV5",
                 "rename GAME.SV5 GAME.SV5.BAK", "rename TEMP GAME.SV5", "syncdir"}},
        {true, {"create", "write", "sync", "read", "name", "close", "exchange TEMP GAME.SV5",
                "rename TEMP GAME.SV5.BAK", "syncdir"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exchange ? "exchanged" : "moved one by one");
        OpenSave save;
        ASSERT_TRUE(save.file.IsOk());
        if (c.exchange && !CanExchange(save.dir))
            GTEST_SKIP() << "this file system cannot exchange two files";
        FaultyFileOps ops;
        if (!c.exchange)
            ops.NoExchange();
        ScopedFileOps installed(ops);
        LogCapture log;

        ASSERT_TRUE(save.file.Save(save.path));
        EXPECT_TRUE(log.Errors().empty());
        EXPECT_TRUE(ReadAll(save.path + ".BAK") == save.original);
        EXPECT_EQ(ListNames(save.dir.Path()), (std::vector<std::string>{"GAME.SV5", "GAME.SV5.BAK"}));
        EXPECT_EQ(Steps(ops), c.steps);

        // The next save replaces that backup with the file the first one wrote.
        const Bytes first = ReadAll(save.path);
        EXPECT_FALSE(first == save.original);  // the tiles are now uncompressed
        ASSERT_TRUE(save.file.Save(save.path));
        EXPECT_TRUE(ReadAll(save.path + ".BAK") == first);
        EXPECT_TRUE(ReadAll(save.path) == first);
        EXPECT_EQ(ListNames(save.dir.Path()), (std::vector<std::string>{"GAME.SV5", "GAME.SV5.BAK"}));
    }
}

// Looked at after every step of a save: the game's file is there all the
// time, either as it was or as saved, and an older backup goes only once the
// new file has taken the old one's place.
TEST(SaveWrite, TheGameFileIsAlwaysTheOldOrTheNewOne)
{
    OpenSave save;
    if (!CanExchange(save.dir))
        GTEST_SKIP() << "this file system cannot exchange two files";
    const Bytes older = {1, 2, 3};
    const wxString backup = save.dir.Write("GAME.SV5.BAK", older);
    struct Moment {
        std::string call;
        Bytes game;
        Bytes backup;
    };
    std::vector<Moment> moments;
    FaultyFileOps ops;
    ops.AfterEachCall([&](const std::string& call) { moments.push_back({call, ReadAll(save.path), ReadAll(backup)}); });
    {
        ScopedFileOps installed(ops);
        ASSERT_TRUE(save.file.Save(save.path));
    }
    const Bytes saved = ReadAll(save.path);
    ASSERT_FALSE(saved == save.original);
    ASSERT_GE(moments.size(), 7u);
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.call);
        EXPECT_TRUE(moment.game == save.original || moment.game == saved);
        if (moment.game == save.original) {
            EXPECT_TRUE(moment.backup == older);
        }
    }
    EXPECT_TRUE(ReadAll(backup) == save.original);
}

#ifndef _WIN32  // permission bits

TEST(SaveWrite, TheNewFileKeepsThePermissionsOfTheOldOne)
{
    OpenSave save;
    ASSERT_EQ(chmod(save.path.fn_str(), 0640), 0);
    ASSERT_TRUE(save.file.Save(save.path));
    struct stat info;
    ASSERT_EQ(stat(save.path.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

#endif

TEST(SaveWrite, SavingWhereNoFileIsMakesNoBackup)
{
    OpenSave save;
    const wxString other = save.dir.File("OTHER.SV5");
    ASSERT_TRUE(save.file.Save(other));
    EXPECT_EQ(ListNames(save.dir.Path()), (std::vector<std::string>{"GAME.SV5", "OTHER.SV5"}));
    EXPECT_TRUE(ReadAll(save.path) == save.original);
    EXPECT_TRUE(SaveGameFile(other, EmptyCatalogue()).IsOk());
}

namespace {

struct FailedStep {
    const char* why;
    std::vector<std::pair<FileStep, int>> failing;  // step and call (from 1)
    const char* inMessage;
    bool olderBackupKept;
};

// Whatever step fails, the player's file is still there under its own name,
// byte for byte, no temporary file is left (named from the start or only
// at the end), the failure is reported once with its reason, and a later
// save goes through.
void ExpectEachFailureLeavesTheOriginal(const std::vector<FailedStep>& cases, bool exchange)
{
    for (const FailedStep& c : cases) {
        for (const bool namedTemps : {false, true}) {
            SCOPED_TRACE(c.why);
            SCOPED_TRACE(namedTemps ? "named from the start" : "named at the end");
            OpenSave save;
            ASSERT_TRUE(save.file.IsOk());
            const Bytes older = {1, 2, 3};
            save.dir.Write("GAME.SV5.BAK", older);
            {
                FaultyFileOps ops;
                if (!exchange)
                    ops.NoExchange();
                if (namedTemps)
                    ops.NamedTemps();
                for (const auto& [step, call] : c.failing)
                    ops.Fail(step, call, step == FileStep::Exchange && call > 1 ? "Stale file handle" : "Input/output error");
                ScopedFileOps installed(ops);
                LogCapture log;
                EXPECT_FALSE(save.file.Save(save.path));
                ASSERT_EQ(log.Errors().size(), 1u);
                EXPECT_TRUE(Contains(log.Errors()[0], "Cannot save GAME.SV5: ")) << log.Errors()[0];
                EXPECT_TRUE(Contains(log.Errors()[0], c.inMessage)) << log.Errors()[0];
                EXPECT_TRUE(Contains(log.Errors()[0], "the file is unchanged")) << log.Errors()[0];
            }
            EXPECT_TRUE(ReadAll(save.path) == save.original);
            if (c.olderBackupKept) {
                EXPECT_TRUE(ReadAll(save.path + ".BAK") == older);
                EXPECT_EQ(ListNames(save.dir.Path()), (std::vector<std::string>{"GAME.SV5", "GAME.SV5.BAK"}));
            } else {
                EXPECT_EQ(ListNames(save.dir.Path()), std::vector<std::string>{"GAME.SV5"});
            }

            LogCapture log;
            EXPECT_TRUE(save.file.Save(save.path));
            EXPECT_TRUE(log.Errors().empty());
            EXPECT_TRUE(ReadAll(save.path + ".BAK") == save.original);
        }
    }
}

// Each step of a save that can fail, with the exchange of the two files or
// without it. Without it an older backup is gone once the previous file has
// taken its name, whatever happens next.
std::vector<FailedStep> FailedSteps(bool exchange)
{
    std::vector<FailedStep> steps = {
        {"no temporary file", {{FileStep::CreateTemp, 1}},
         "cannot create a temporary file in its folder (Input/output error)", true},
        {"the sync", {{FileStep::Sync, 1}}, "cannot flush the new file to the disk", true},
        {"the read back", {{FileStep::Read, 2}}, "cannot read the new file back (Input/output error)", true},
        {"the name", {{FileStep::Name, 1}}, "cannot give the new file a name in its folder (Input/output error)",
         true},
        {"the close", {{FileStep::Close, 1}}, "cannot close the new file", true},
        {"the move of the previous file to the backup", {{FileStep::Rename, 1}},
         "cannot rename it to GAME.SV5.BAK (Input/output error)", true},
    };
    if (exchange)
        steps.push_back({"the exchange", {{FileStep::Exchange, 1}},
                         "cannot move the new file into its place (Input/output error)", true});
    else
        steps.push_back({"the move into place", {{FileStep::Rename, 2}},
                         "cannot move the new file into its place (Input/output error)", false});
    return steps;
}

}  // namespace

TEST(SaveWrite, EveryFailedStepLeavesTheOriginalIntact)
{
    {
        TempDir probe;
        if (!CanExchange(probe))
            GTEST_SKIP() << "this file system cannot exchange two files";
    }
    ExpectEachFailureLeavesTheOriginal(FailedSteps(true), true);
}

TEST(SaveWrite, EveryFailedStepLeavesTheOriginalIntactWithoutExchange)
{
    ExpectEachFailureLeavesTheOriginal(FailedSteps(false), false);
}

// Every other file written (the tool's outputs, installed objects, selection
// lists, the catalogue kept between starts) takes the save's steps, without
// the read back and the backup: any failed step leaves the file there as it was.
TEST(SaveWrite, AWholeFileWrittenAtOnceFailsAsASaveDoes)
{
    const struct {
        FileStep step;
        const char* inProblem;
    } cases[] = {
        {FileStep::CreateTemp, "cannot create a temporary file in its folder (Input/output error)"},
        {FileStep::Write, "Input/output error"},
        {FileStep::Sync, "cannot flush the new file to the disk (Input/output error)"},
        {FileStep::Name, "cannot give the new file a name in its folder (Input/output error)"},
        {FileStep::Close, "cannot close the new file (Input/output error)"},
        {FileStep::Rename, "Input/output error"},
    };
    for (const auto& c : cases) {
        for (const bool namedTemps : {false, true}) {
            SCOPED_TRACE(c.inProblem);
            SCOPED_TRACE(namedTemps ? "named from the start" : "named at the end");
            TempDir dir;
            const wxString path = dir.Write("LIST.txt", {1, 2, 3});
            const Bytes text = {'n', 'e', 'w'};
            {
                FaultyFileOps ops;
                if (namedTemps)
                    ops.NamedTemps();
                ops.Fail(c.step);
                ScopedFileOps installed(ops);
                EXPECT_EQ(WriteFileAtomically(path, text.data(), text.size()), c.inProblem);
            }
            EXPECT_TRUE(ReadAll(path) == (Bytes{1, 2, 3}));
            EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"LIST.txt"});
        }
    }
    TempDir dir;
    const wxString path = dir.Write("LIST.txt", {1, 2, 3});
    const Bytes text = {'n', 'e', 'w'};
    FaultyFileOps ops;
    ScopedFileOps installed(ops);
    EXPECT_EQ(WriteFileAtomically(path, text.data(), text.size()), "");
    EXPECT_TRUE(ReadAll(path) == text);
    EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"LIST.txt"});
}

TEST(SaveWrite, WhenTheExchangeCannotBeUndoneThePreviousFileKeepsTheTemporaryName)
{
    OpenSave save;
    if (!CanExchange(save.dir))
        GTEST_SKIP() << "this file system cannot exchange two files";
    const Bytes older = {1, 2, 3};
    save.dir.Write("GAME.SV5.BAK", older);
    FaultyFileOps ops;
    ops.Fail(FileStep::Rename, 1).Fail(FileStep::Exchange, 2, "Stale file handle");
    ScopedFileOps installed(ops);
    LogCapture log;
    EXPECT_FALSE(save.file.Save(save.path));

    const std::string temp = TempFileIn(save.dir.Path());
    ASSERT_FALSE(temp.empty());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors()[0], "cannot rename it to GAME.SV5.BAK (Input/output error), nor put the "
                                          "previous file back (Stale file handle); GAME.SV5 is the new file and "
                                          "the previous one is kept as " + temp + "."))
        << log.Errors()[0];
    EXPECT_TRUE(ReadAll(save.dir.File(temp)) == save.original);
    EXPECT_TRUE(ReadAll(save.path + ".BAK") == older);
    EXPECT_TRUE(SaveGameFile(save.path, EmptyCatalogue()).IsOk());
}

TEST(SaveWrite, AnOlderBackupSurvivesAFailureBeforeTheMoves)
{
    OpenSave save;
    const Bytes older = {1, 2, 3};
    save.dir.Write("GAME.SV5.BAK", older);
    FaultyFileOps ops;
    ops.Fail(FileStep::Sync);
    ScopedFileOps installed(ops);
    LogCapture log;
    EXPECT_FALSE(save.file.Save(save.path));
    EXPECT_TRUE(ReadAll(save.path + ".BAK") == older);
    EXPECT_TRUE(ReadAll(save.path) == save.original);
}

TEST(SaveWrite, WhenNeitherMoveCanBeUndoneTheBackupHoldsTheOriginal)
{
    OpenSave save;
    FaultyFileOps ops;
    ops.NoExchange().Fail(FileStep::Rename, 2, "Input/output error").Fail(FileStep::Rename, 3, "Stale file handle");
    ScopedFileOps installed(ops);
    LogCapture log;
    EXPECT_FALSE(save.file.Save(save.path));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors()[0], "nor the previous file back from GAME.SV5.BAK (Stale file handle)"))
        << log.Errors()[0];
    EXPECT_TRUE(Contains(log.Errors()[0], "the previous file is kept as GAME.SV5.BAK")) << log.Errors()[0];
    EXPECT_TRUE(ReadAll(save.path + ".BAK") == save.original);
    EXPECT_EQ(ListNames(save.dir.Path()), std::vector<std::string>{"GAME.SV5.BAK"});
}

TEST(SaveWrite, AFolderThatRefusesNewFiles)
{
    OpenSave save;
    {
        FaultyFileOps ops;
        ops.RefuseDirectory(save.dir.Path());
        ScopedFileOps installed(ops);
        ExpectFailedSave(save, "cannot create a temporary file in its folder (Read-only file system)");
    }
    ExpectSaveGoesThrough(save);
}

// However far the new file got, a failed write leaves the original as it was.
TEST(SaveWrite, EachWriteFailingInTurnLeavesTheOriginalIntact)
{
    OpenSave save(WithPackedObject());
    int writes = 0;
    {
        OpenSave probe(WithPackedObject());
        FaultyFileOps ops;
        ScopedFileOps installed(ops);
        ASSERT_TRUE(probe.file.Save(probe.path));
        writes = int(std::count(ops.Calls().begin(), ops.Calls().end(), "write"));
    }
    ASSERT_EQ(writes, 14);  // six chunks, header and data, the packed object's header, the checksum
    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE(nth);
        FaultyFileOps ops;
        ops.Fail(FileStep::Write, nth, "No space left on device");
        ScopedFileOps installed(ops);
        ExpectFailedSave(save, "cannot write the new file (No space left on device)");
    }
    ExpectSaveGoesThrough(save);
}

#ifndef _WIN32  // no limit on the size of files there either

// A real short write: the file system takes part of a write and refuses the rest.
TEST(SaveWrite, ADiskThatFillsUpPartOfTheWay)
{
    OpenSave save;
    size_t written = 0;
    {
        OpenSave probe;
        ASSERT_TRUE(probe.file.Save(probe.path));
        written = ReadAll(probe.path).size();
    }
    for (size_t limit : {size_t(0), size_t(3), size_t(40000), written / 2, written - 4, written - 1}) {
        SCOPED_TRACE(limit);
        {
            FileSizeLimit full(limit);
            ASSERT_TRUE(full.IsSet());
            ExpectFailedSave(save, "cannot write the new file (File too large)");
        }
    }
    ExpectSaveGoesThrough(save);
}

#endif

// The new file is read back before it replaces the old one: a byte that the
// disk keeps other than it was given stops the save wherever it stands.
TEST(SaveWrite, AFileThatReadsBackOtherThanWrittenReplacesNothing)
{
    // Written uncompressed, the file is laid out as the one that saving writes.
    const SaveBuilder builder = WithPackedObject().AllEncodings(CompressionType::Uncompressed);
    SaveLayout layout;
    builder.Build(&layout);
    OpenSave save(builder);
    const SaveLayout::Chunk& state = layout.Of(ChunkRole::GameState);
    const SaveLayout::Chunk& packed = layout.Of(ChunkRole::PackedObject);
    struct Case { const char* why; size_t offset; const char* inMessage; };
    const Case cases[] = {
        {"the encoding of the header chunk", 0,
         "the new file does not read back (chunk 1 (header): Invalid compression-type 255 found!)"},
        {"a length", state.headerOffset + 4, "the new file does not read back (chunk 5 (game state): its payload of"},
        {"the game state", state.payloadOffset + 0x4000,
         "reads back other than it was written (chunk 5 (game state) differs at byte 16384)"},
        {"a packed object's header", packed.start + 5,
         "reads back other than it was written (chunk 3 (packed object 1 of 1): its 16-byte object header differs)"},
        {"the checksum", layout.checksumOffset + 2,
         "reads back other than it was written (its checksum does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FaultyFileOps ops;
        ops.CorruptWrittenByte(c.offset);
        ScopedFileOps installed(ops);
        ExpectFailedSave(save, c.inMessage);
    }
    ExpectSaveGoesThrough(save);
}

TEST(SaveWrite, AFailedDirectorySyncAfterTheMovesIsNoFailure)
{
    OpenSave save;
    FaultyFileOps ops;
    ops.Fail(FileStep::SyncDirectory);
    ScopedFileOps installed(ops);
    LogCapture log;
    EXPECT_TRUE(save.file.Save(save.path));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(ReadAll(save.path + ".BAK") == save.original);
}

#ifndef _WIN32  // symbolic links need a privilege there

// Saving through a link replaces the file it points to, keeps the backup
// beside that file, and leaves the link as it was.
TEST(SaveWrite, ThroughALinkTheFileItPointsToIsSaved)
{
    struct Case {
        const char* why;
        std::vector<std::pair<const char*, const char*>> links;  // name in links/, what it points to
    };
    const Case cases[] = {
        {"a relative link", {{"GAME.SV5", "../real/REAL.SV5"}}},
        {"an absolute link", {{"GAME.SV5", ""}}},
        {"a link to a link", {{"MIDDLE.SV5", "../real/REAL.SV5"}, {"GAME.SV5", "MIDDLE.SV5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        ASSERT_TRUE(wxMkdir(dir.File("real")) && wxMkdir(dir.File("links")));
        const wxString real = SaveBuilder()
                                  .Encoding(SaveChunkId::Tiles, CompressionType::RunLength)
                                  .Write(dir, "real/REAL.SV5");
        const Bytes original = ReadAll(real);
        for (const auto& [name, target] : c.links) {
            const std::string to = *target ? std::string(target) : std::string(real.utf8_str());
            ASSERT_EQ(symlink(to.c_str(), dir.File("links/" + wxString(name)).fn_str()), 0);
        }
        const wxString link = dir.File("links/GAME.SV5");
        SaveGameFile file(link, EmptyCatalogue());
        ASSERT_TRUE(file.IsOk()) << file.GetProblem();
        LogCapture log;
        ASSERT_TRUE(file.Save(link));
        EXPECT_TRUE(log.Errors().empty());

        struct stat info;
        ASSERT_EQ(lstat(link.fn_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_FALSE(ReadAll(real) == original);  // the tiles are now uncompressed
        EXPECT_TRUE(SaveGameFile(real, EmptyCatalogue()).IsOk());
        EXPECT_TRUE(ReadAll(real + ".BAK") == original);
        EXPECT_EQ(ListNames(dir.File("real")), (std::vector<std::string>{"REAL.SV5", "REAL.SV5.BAK"}));
        std::vector<std::string> links;
        for (const auto& named : c.links)
            links.push_back(named.first);
        std::sort(links.begin(), links.end());
        EXPECT_EQ(ListNames(dir.File("links")), links);
    }
}

TEST(SaveWrite, ALoopOfLinksIsNotSavedThrough)
{
    OpenSave save;
    const wxString loop = save.dir.File("LOOP.SV5");
    ASSERT_EQ(symlink("LOOP.SV5", loop.fn_str()), 0);
    LogCapture log;
    EXPECT_FALSE(save.file.Save(loop));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Cannot save LOOP.SV5: its link cannot be followed (Too many levels of symbolic links); "
                               "the file is unchanged.");
    EXPECT_EQ(ListNames(save.dir.Path()), (std::vector<std::string>{"GAME.SV5", "LOOP.SV5"}));
}

#endif

#ifndef _WIN32

// SIGTERM after each step of a save in turn, in a process of its own: the
// process ends as the signal says, and whatever step it had reached, no
// temporary file is left beside the game's, which is the old file or the
// new one, with the old one kept. Both where the new file is named only at
// the end and where it has a name from the start.
TEST(SaveWriteDeathTest, ASaveCutShortBySigtermLeavesNoTemporaryFile)
{
    std::vector<std::string> calls;
    {
        OpenSave probe;
        FaultyFileOps ops;
        ScopedFileOps installed(ops);
        ASSERT_TRUE(probe.file.Save(probe.path));
        calls = ops.Calls();
    }
    for (const bool namedTemps : {false, true}) {
        for (size_t stop = 1; stop <= calls.size(); ++stop) {
            if (stop > 1 && calls[stop - 1] == calls[stop - 2])
                continue;  // a run of writes or reads stops after its first
            SCOPED_TRACE(std::string(namedTemps ? "named from the start" : "named at the end") + ", after call " +
                         std::to_string(stop) + ": " + calls[stop - 1]);
            OpenSave save;
            const auto saveUntilSignal = [&] {
                FaultyFileOps ops;
                if (namedTemps)
                    ops.NamedTemps();
                ops.AfterEachCall([&](const std::string&) {
                    if (ops.Calls().size() == stop)
                        std::raise(SIGTERM);
                });
                ScopedFileOps installed(ops);
                save.file.Save(save.path);
                std::exit(0);
            };
            EXPECT_EXIT(saveUntilSignal(), testing::KilledBySignal(SIGTERM), "");
            EXPECT_EQ(TempFileIn(save.dir.Path()), "");
            EXPECT_TRUE(ReadAll(save.path) == save.original || SaveGameFile(save.path, EmptyCatalogue()).IsOk());
            // Nor is the previous file lost, even between the exchange and its move to the backup.
            EXPECT_TRUE(ReadAll(save.path) == save.original || ReadAll(save.path + ".BAK") == save.original);
        }
    }
}

#endif
