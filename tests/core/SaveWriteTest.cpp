#include <gtest/gtest.h>

#include <sys/stat.h>

#include "format/SaveGameFile.h"
#include "support/FaultyFileOps.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

// A save opened from dir/GAME.SV5 and ready to be saved again.
struct OpenSave {
    TempDir dir;
    wxString path = SaveBuilder().Encoding(SaveChunkId::Tiles, CompressionType::RunLength).Write(dir);
    Bytes original = ReadAll(path);
    SaveGameFile file{path};
};

// The calls with the random part of the temporary name taken out.
std::vector<std::string> Steps(const FaultyFileOps& ops)
{
    std::vector<std::string> steps;
    for (std::string call : ops.Calls()) {
        const size_t temp = call.find(".GAME.SV5.");
        if (temp != std::string::npos)
            call.replace(temp, call.find(".tmp", temp) + 4 - temp, "TEMP");
        if (steps.empty() || call != "write" || steps.back() != "write")
            steps.push_back(call);  // one line for a run of writes
    }
    return steps;
}

}  // namespace

TEST(SaveWrite, ReplacesTheFileAndKeepsThePreviousOneAsBackup)
{
    OpenSave save;
    ASSERT_TRUE(save.file.IsOk());
    FaultyFileOps ops;
    ScopedFileOps installed(ops);
    LogCapture log;

    ASSERT_TRUE(save.file.Save(save.path));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(ReadAll(save.path + ".BAK") == save.original);
    EXPECT_EQ(ListNames(save.dir.Path()), (std::vector<std::string>{"GAME.SV5", "GAME.SV5.BAK"}));
    EXPECT_EQ(Steps(ops), (std::vector<std::string>{"create", "write", "sync", "close", "rename GAME.SV5 GAME.SV5.BAK",
                                                    "rename TEMP GAME.SV5", "syncdir"}));

    // The next save replaces that backup with the file the first one wrote.
    const Bytes first = ReadAll(save.path);
    EXPECT_FALSE(first == save.original);  // the tiles are now uncompressed
    ASSERT_TRUE(save.file.Save(save.path));
    EXPECT_TRUE(ReadAll(save.path + ".BAK") == first);
    EXPECT_TRUE(ReadAll(save.path) == first);
    EXPECT_EQ(ListNames(save.dir.Path()), (std::vector<std::string>{"GAME.SV5", "GAME.SV5.BAK"}));
}

TEST(SaveWrite, TheNewFileKeepsThePermissionsOfTheOldOne)
{
    OpenSave save;
    ASSERT_EQ(chmod(save.path.fn_str(), 0640), 0);
    ASSERT_TRUE(save.file.Save(save.path));
    struct stat info;
    ASSERT_EQ(stat(save.path.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(SaveWrite, SavingWhereNoFileIsMakesNoBackup)
{
    OpenSave save;
    const wxString other = save.dir.File("OTHER.SV5");
    ASSERT_TRUE(save.file.Save(other));
    EXPECT_EQ(ListNames(save.dir.Path()), (std::vector<std::string>{"GAME.SV5", "OTHER.SV5"}));
    EXPECT_TRUE(ReadAll(save.path) == save.original);
    EXPECT_TRUE(SaveGameFile(other).IsOk());
}

// Whatever step fails, the player's file is still there under its own name,
// byte for byte, no temporary file is left, the failure is reported once
// with its reason, and a later save goes through.
TEST(SaveWrite, EveryFailedStepLeavesTheOriginalIntact)
{
    struct Case {
        const char* why;
        FileStep step;
        std::vector<int> calls;
        const char* inMessage;
    };
    const Case cases[] = {
        {"no temporary file", FileStep::CreateTemp, {1},
         "cannot create a temporary file in its folder (Input/output error)"},
        {"the first write", FileStep::Write, {1}, "cannot write the new file (Input/output error)"},
        {"a later write", FileStep::Write, {4}, "cannot write the new file"},
        {"the sync", FileStep::Sync, {1}, "cannot flush the new file to the disk"},
        {"the close", FileStep::Close, {1}, "cannot close the new file"},
        {"the move to the backup", FileStep::Rename, {1}, "cannot rename it to GAME.SV5.BAK (Input/output error)"},
        {"the move into place", FileStep::Rename, {2}, "cannot move the new file into its place (Input/output error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OpenSave save;
        ASSERT_TRUE(save.file.IsOk());
        {
            FaultyFileOps ops;
            for (int call : c.calls)
                ops.Fail(c.step, call);
            ScopedFileOps installed(ops);
            LogCapture log;
            EXPECT_FALSE(save.file.Save(save.path));
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_TRUE(Contains(log.Errors()[0], "Cannot save GAME.SV5: ")) << log.Errors()[0];
            EXPECT_TRUE(Contains(log.Errors()[0], c.inMessage)) << log.Errors()[0];
            EXPECT_TRUE(Contains(log.Errors()[0], "the file is unchanged")) << log.Errors()[0];
        }
        EXPECT_TRUE(ReadAll(save.path) == save.original);
        EXPECT_EQ(ListNames(save.dir.Path()), std::vector<std::string>{"GAME.SV5"});

        LogCapture log;
        EXPECT_TRUE(save.file.Save(save.path));
        EXPECT_TRUE(log.Errors().empty());
        EXPECT_TRUE(ReadAll(save.path + ".BAK") == save.original);
    }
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
    ops.Fail(FileStep::Rename, 2, "Input/output error").Fail(FileStep::Rename, 3, "Stale file handle");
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
    FaultyFileOps ops;
    ops.RefuseDirectory(save.dir.Path());
    ScopedFileOps installed(ops);
    LogCapture log;
    EXPECT_FALSE(save.file.Save(save.path));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors()[0], "(Read-only file system)")) << log.Errors()[0];
    EXPECT_TRUE(ReadAll(save.path) == save.original);
    EXPECT_EQ(ListNames(save.dir.Path()), std::vector<std::string>{"GAME.SV5"});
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
