#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "format/Block.h"
#include "format/ByteReader.h"
#include "format/GameDataBlock.h"
#include "format/Header2Block.h"
#include "format/ObjDataListBlock.h"
#include "format/Progress.h"
#include "format/SaveGameFile.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

constexpr CompressionType AllTypes[] = {CompressionType::Uncompressed, CompressionType::RunLength,
                                        CompressionType::RunLengthRepeat, CompressionType::Rotate};

const Bytes& DecodedOf(const SaveGameFile& file, ChunkRole role, size_t nth = 0)
{
    for (const SaveChunk& chunk : file.GetChunks())
        if (chunk.role == role && nth-- == 0)
            return chunk.block->GetData();
    static const Bytes none;
    ADD_FAILURE() << "no chunk " << ChunkRoleName(role);
    return none;
}

// Every chunk that the builder put in is read back with the same bytes.
void ExpectChunksOf(const SaveBuilder& save, const SaveGameFile& file)
{
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    const ChunkRole order[] = {ChunkRole::Header, ChunkRole::SaveDetails, ChunkRole::ObjectTable,
                               ChunkRole::GameState, ChunkRole::Tiles};
    const SaveChunkId ids[] = {SaveChunkId::Header, SaveChunkId::Details, SaveChunkId::ObjectTable,
                               SaveChunkId::GameState, SaveChunkId::Tiles};
    ASSERT_EQ(file.GetChunks().size(), 5 + save.PackedObjects());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(DecodedOf(file, order[i]) == save.Decoded(ids[i])) << ChunkRoleName(order[i]);
    for (size_t i = 0; i < save.PackedObjects(); ++i) {
        const SaveChunk& chunk = file.GetChunks()[2 + i];
        ASSERT_EQ(chunk.role, ChunkRole::PackedObject);
        EXPECT_TRUE(Bytes(chunk.packedHeader.begin(), chunk.packedHeader.end()) == save.PackedHeader(i));
        EXPECT_TRUE(chunk.block->GetData() == save.PackedData(i));
    }
}

class ProgressRecorder {
public:
    ProgressRecorder()
    {
        m_previous = SetProgressFactory([this](const ProgressRequest& request) {
            requests.push_back(request);
            return std::make_unique<Recorder>(values);
        });
    }
    ~ProgressRecorder() { SetProgressFactory(m_previous); }

    std::vector<ProgressRequest> requests;
    std::vector<int> values;

private:
    struct Recorder : Progress {
        explicit Recorder(std::vector<int>& to) : m_to(to) {}
        void Update(int value) override { m_to.push_back(value); }
        std::vector<int>& m_to;
    };
    ProgressFactory m_previous;
};

}  // namespace

TEST(SaveGameRead, AGameLikeSaveGivesItsChunksAndHeaderFields)
{
    TempDir dir;
    const SaveBuilder save;
    LogCapture log;
    SaveGameFile file(save.Write(dir), EmptyCatalogue());

    ExpectChunksOf(save, file);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(file.GetFileType(), 0);
    EXPECT_EQ(file.GetFlags(), 0x08);
    EXPECT_EQ(file.GetPackedCount(), 0);
    EXPECT_EQ(file.GetVersion(), 0x62262u);
    const uint8_t gameEncodings[] = {3, 3, 3, 1, 2};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(file.GetChunks()[i].block->GetCompression(), gameEncodings[i]) << i;
    ASSERT_NE(file.GetHeader2(), nullptr);
    ASSERT_NE(file.GetObjDataList(), nullptr);
    ASSERT_NE(file.GetGameData(), nullptr);
    EXPECT_EQ(file.GetHeader2(), file.GetChunks()[1].block.get());
    EXPECT_EQ(file.GetObjDataList(), file.GetChunks()[2].block.get());
    EXPECT_EQ(file.GetGameData(), file.GetChunks()[3].block.get());
    EXPECT_STREQ(file.GetGameData()->GetLayout().name, "newer");
    EXPECT_TRUE(file.HasStoredChecksum());
    EXPECT_EQ(file.GetStoredChecksum(), file.GetComputedChecksum());
    EXPECT_EQ(file.GetTrailingBytes(), 0u);
}

TEST(SaveGameRead, PackedObjectsAreReadInPlaceAndCountInTheChecksum)
{
    TempDir dir;
    SaveBuilder save;
    save.AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN", 0x12345678), Bytes(3000, 7), CompressionType::RunLength)
        .AddPackedObject(ObjectHeaderBytes(0x22, "RIVALCO"), Bytes{1, 2, 3}, CompressionType::Uncompressed)
        .AddPackedObject(ObjectHeaderBytes(0x21, "TOWNS"), Bytes(500, 0x41), CompressionType::Rotate);
    LogCapture log;
    SaveGameFile file(save.Write(dir), EmptyCatalogue());

    ExpectChunksOf(save, file);
    EXPECT_EQ(file.GetPackedCount(), 3);
    EXPECT_EQ(file.GetStoredChecksum(), file.GetComputedChecksum());
    EXPECT_TRUE(log.Warnings().empty() && log.Infos().empty());  // the checksum matched, packed headers included
}

TEST(SaveGameRead, TheOlderGameStateLayoutIsRecognised)
{
    TempDir dir;
    SaveBuilder save;
    save.Layout(GameState::Older);
    SaveGameFile file(save.Write(dir), EmptyCatalogue());
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    EXPECT_STREQ(file.GetGameData()->GetLayout().name, "older");
    EXPECT_EQ(file.GetGameData()->GetSize(), 0x49EA24u);
}

TEST(SaveGameRead, ProgressGoesThroughItsSixValuesAndNeverReaches100)
{
    TempDir dir;
    const wxString path = SaveBuilder().AddPackedObject(ObjectHeaderBytes(0x17, "X"), Bytes(10, 1)).Write(dir);
    ProgressRecorder progress;
    SaveGameFile file(path, EmptyCatalogue());
    ASSERT_TRUE(file.IsOk());
    ASSERT_EQ(progress.requests.size(), 1u);
    EXPECT_EQ(progress.requests[0].message, "Reading savegame...");
    EXPECT_EQ(progress.requests[0].maximum, 100);
    EXPECT_FALSE(progress.requests[0].showTimes);
    EXPECT_EQ(progress.values, (std::vector<int>{0, 10, 20, 30, 65, 99}));
}

// The game would refuse such a file, so the user is told once, as a warning.
TEST(SaveGameRead, WhatFollowsTheLastChunkIsNotedNotRefused)
{
    struct Case { const char* why; SaveBuilder save; const char* warning; uint32_t trailing; };
    const Case cases[] = {
        {"wrong checksum", SaveBuilder().WrongChecksum(),
         "GAME.SV5: its checksum does not match its contents (the game would refuse it); saving writes a correct one.",
         0},
        {"extra bytes", SaveBuilder().Trailing({9, 8, 7}),
         "GAME.SV5: it has 3 bytes after its checksum, which the game does not write; saving drops them.", 3},
        {"no checksum", SaveBuilder().NoChecksum(),
         "GAME.SV5: it ends without a checksum (the game would refuse it); saving writes one.", 0},
        {"a cut checksum", SaveBuilder().NoChecksum().Trailing({1, 2}),
         "GAME.SV5: it ends without a checksum (the game would refuse it); saving writes one.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const wxString path = c.save.Write(dir);
        LogCapture log;
        SaveGameFile file(path, EmptyCatalogue());
        ExpectChunksOf(c.save, file);
        EXPECT_TRUE(log.Errors().empty());
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_EQ(log.Warnings()[0], c.warning);
        EXPECT_EQ(file.GetTrailingBytes(), c.trailing);

        // Saving writes a correct checksum and nothing after it.
        ASSERT_TRUE(file.Save(path));
        const Bytes written = ReadAll(path);
        ASSERT_GE(written.size(), 4u);
        EXPECT_EQ(GetU32LE(&written[written.size() - 4]), ByteSum(Truncated(written, written.size() - 4)));
        SaveGameFile again(path, EmptyCatalogue());
        EXPECT_TRUE(again.HasStoredChecksum());
        EXPECT_EQ(again.GetStoredChecksum(), again.GetComputedChecksum());
        EXPECT_EQ(again.GetTrailingBytes(), 0u);
    }
}

TEST(SaveGameRead, ReadsFromAnyStream)
{
    const SaveBuilder save;
    const Bytes bytes = save.Build();
    wxMemoryInputStream in(bytes.data(), bytes.size());
    SaveGameFile file(in, "MEMORY.SV5", EmptyCatalogue());
    ExpectChunksOf(save, file);
}

// Every encoding, with and without packed objects: the saved file holds the
// same decoded chunks, all uncompressed, and a correct checksum.
class SaveRoundTrip : public ::testing::TestWithParam<std::tuple<CompressionType, bool>> {};

TEST_P(SaveRoundTrip, SavingKeepsEveryDecodedChunk)
{
    const auto [encoding, packed] = GetParam();
    SaveBuilder save;
    save.SlotObject(389, 0x97, "LOCO1").PreviewPixel(3, 4, 200);
    if (packed)
        save.AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN", 0xDEADBEEF), Bytes(4000, 3))
            .AddPackedObject(ObjectHeaderBytes(0x08, "MYCARGO"), Bytes{5, 6, 7, 8});
    save.AllEncodings(encoding);
    TempDir dir;
    const wxString path = save.Write(dir);
    const Bytes original = ReadAll(path);

    SaveGameFile file(path, EmptyCatalogue());
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    ASSERT_TRUE(file.Save(path));
    EXPECT_TRUE(ReadAll(path + ".BAK") == original);

    LogCapture log;
    SaveGameFile reread(path, EmptyCatalogue());
    ExpectChunksOf(save, reread);
    // Packed objects travel as the game packed them; every other chunk is written uncompressed.
    for (const SaveChunk& chunk : reread.GetChunks()) {
        if (chunk.role != ChunkRole::PackedObject) {
            EXPECT_EQ(chunk.block->GetCompression(), 0) << ChunkRoleName(chunk.role);
        }
    }
    EXPECT_EQ(reread.GetStoredChecksum(), reread.GetComputedChecksum());
    EXPECT_TRUE(log.Warnings().empty() && log.Infos().empty());
}

std::string RoundTripName(const ::testing::TestParamInfo<SaveRoundTrip::ParamType>& param)
{
    static const char* const names[] = {"Uncompressed", "RunLength", "RunLengthRepeat", "Rotate"};
    return std::string(names[size_t(std::get<0>(param.param))]) + (std::get<1>(param.param) ? "WithPackedObjects" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryEncoding, SaveRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(AllTypes), ::testing::Bool()), RoundTripName);

TEST(SaveRoundTrip, AnUncompressedSaveIsWrittenBackByteForByte)
{
    TempDir dir;
    const wxString path = SaveBuilder()
                              .AllEncodings(CompressionType::Uncompressed)
                              .AddPackedObject(ObjectHeaderBytes(0x17, "MYTRAIN"), Bytes(64, 9),
                                               CompressionType::Uncompressed)
                              .Write(dir);
    const Bytes original = ReadAll(path);
    SaveGameFile file(path, EmptyCatalogue());
    ASSERT_TRUE(file.Save(path));
    EXPECT_TRUE(ReadAll(path) == original);
}

// The window marks its file changed when the file says so: an edit noted
// once is heard once, and neither reading nor saving counts as one.
TEST(SaveGameChanges, EachNotedEditIsHeardOnceAndSavingIsNone)
{
    TempDir dir;
    const wxString path = SaveBuilder().Write(dir);
    SaveGameFile file(path, EmptyCatalogue());
    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    EXPECT_EQ(file.GetChangeCount(), 0u);
    int heard = 0;
    file.OnChanged([&heard] { ++heard; });
    file.SetPacking(SaveGameFile::Packing::Pack);
    file.SetPacking(SaveGameFile::Packing::Pack);  // no change: no edit
    file.SetPacking(SaveGameFile::Packing::Keep);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(file.GetChangeCount(), 2u);
    ASSERT_TRUE(file.Save(path));
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(file.GetChangeCount(), 2u);
}
