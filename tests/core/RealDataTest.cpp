/*
 * Checks the object file reader against known values for a table of OpenGraphics files.
 * ObjDataFile supplies the names, description, references and header, while ObjDataBlock is given
 * the same bytes past the header to check the decoded size, the checksum and the place where the
 * walk over the references ends. Each table row becomes one run of each test, so a new file needs
 * only a new row. The tests also cut the decoded data short at every length up to the end of the
 * walk, and open each file as a saved game to check that it is refused.
 */
#include <gtest/gtest.h>

#include <wx/wfstream.h>

#include "format/ByteReader.h"
#include "format/SaveGameFile.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjDataFile.h"
#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"

// The OpenGraphics files (MIT, see tests/data/realdata/LICENSE-OpenGraphics.txt)
// are the ground truth for the walk over each class's references.
namespace {

// One file and what reading it must give. The tests take these values as given and compute none of
// them from the file.
struct RealObject {
    const char* file;
    int objectClass;
    const char* headerName;
    const char* description;
    // The first byte after the object header, compared as it stands in the file.
    int encoding;
    size_t decodedSize;
    uint32_t checksum;
    // In the order the walk meets them, since the lists are compared element by element.
    std::vector<const char*> depends;
};

// Header names have at most eight characters and no underscore, so they differ from the file
// names: OG_SLIGHT1.dat carries OGSLIGH1.
const RealObject RealObjects[] = {
    {"OG_COAL.dat", 8, "OGCOAL", "Coal", 0, 811, 0xC30BEBD7, {}},
    {"OG_PASS.dat", 8, "OGPASS", "Passengers", 0, 887, 0xD9CFD4E6, {}},
    {"OG_FENCE1.dat", 9, "OGFENCE1", "Farm Fence", 1, 4748, 0x3FF12B1F, {}},
    {"OG_SLIGHT1.dat", 12, "OGSLIGH1", "Street Lights", 1, 2740, 0xCDFA91B1, {}},
    {"OG_TUNNEL1.dat", 13, "OGTUNNE1", "Tunnel", 1, 2219, 0x6E03E80E, {}},
    {"OG_BUSSTOP.dat", 18, "OGBUSSTO", "Passenger Stop", 1, 2531, 0x4FC81CA9,
     {"ROADUS1", "ROADUS2", "ROADRGH", "ROADONE", "ROADTMC", "ROADTRAM", "PASS"}},
    {"OG_VOID.dat", 6, "OGVOID", "Void", 1, 77376, 0xD51751E3, {"OGLSVOID"}},
    {"OG_LSVOID.dat", 4, "OGLSVOID", "Void", 1, 65216, 0xFDE0FD22, {}},
    {"OG_WATER1.dat", 5, "OGWATER1", "Water", 1, 20311, 0x2A9BD89F, {}},
    {"OG_BRDGWOOD.dat", 14, "OGBRDGWO", "Wooden Bridge", 1, 23501, 0x9348DD7F,
     {"TRACKNG", "TRACKST", "ROADONE", "ROADRGH", "ROADTMC", "ROADTRAM", "ROADUS1", "ROADUS2"}},
    {"OG_TRAM2.dat", 23, "OGTRAM2", "2/2 Seebach Tram", 1, 47776, 0xB27D681F,
     {"ROADTRAM", "RDEXCAT1", "SPARK1", "TRAM2", "SNDTR1"}},
    {"OG_PCAR1.dat", 23, "OGPCAR1", "Passenger Carriage", 1, 38041, 0x603C1B67, {"TRACKST", "SNDTR1"}},
    {"OG_ROADRGH.dat", 20, "OGROADRG", "Rough Road", 1, 52816, 0x5F69C442,
     {"OGROADTR", "ROADTRAM", "TRACKST", "TRACKNG", "OGTUNNE2", "OGBRDGBR", "OGBRDGWO", "OGRDSTA1", "OGRDSTA2",
      "OGRDSTA3", "OGBUSSTO", "OGRDSTL1", "OGRDSTL2", "OGRDSTL3"}},
    {"OG_TRACKST.dat", 17, "OGTRACKS", "Standard Gauge Track", 1, 133338, 0x8E142435,
     {"TRACKNG", "ROADTMC", "ROADONE", "ROADUS2", "ROADUS1", "ROADRGH", "ROADTRAM", "TREX3RL", "TREXCAT1", "SIGS",
      "SIGSL", "SIGSD", "SIGSDL", "SIGC3", "SIGC4", "SIGSW", "SIGCSW", "SIGSUS", "SIGCUS", "TUNNEL1", "BRDGBRCK",
      "BRDGSTAR", "BRDGGIRD", "BRDGSUSP", "BRDGWOOD", "TRSTAT1", "TRSTAT2", "TRSTAT3", "TRSTAT4", "TRSTAT5"}},
    {"OG_HGE44.dat", 23, "OGHGE44", "4/4 Caiman", 1, 286685, 0x915461BA,
     {"TRACKNG", "TREXCAT1", "SPARK1", "TREXRACK", "SNDE1", "SNDW8", "SNDW7"}},
};

class RealObjectFile : public ::testing::TestWithParam<RealObject> {};

}  // namespace

TEST_P(RealObjectFile, ReadsAsTheGameDoes)
{
    const RealObject& expected = GetParam();
    LogCapture log;
    const ObjDataFile file(RealPath(expected.file));

    ASSERT_TRUE(file.IsOk()) << file.GetProblem();
    EXPECT_TRUE(file.IsComplete());
    EXPECT_EQ(file.GetObjectClass(), expected.objectClass);
    EXPECT_EQ(file.GetHeaderName(), expected.headerName);
    EXPECT_EQ(file.GetDescription(), expected.description);
    // The object's name comes from the file name, not the header: OG_COAL.dat gives OG_COAL, while
    // its header says OGCOAL.
    EXPECT_EQ(file.GetName(), wxString(expected.file).BeforeLast('.').Upper());

    std::vector<wxString> depends(file.GetDepends().begin(), file.GetDepends().end());
    EXPECT_EQ(depends, std::vector<wxString>(expected.depends.begin(), expected.depends.end()));

    const ObjDataFile::Header& header = file.GetHeader();
    // The class fills the low bits below 0xC0, so class 8 gives 0xC8 and class 23 gives 0xD7.
    EXPECT_EQ(header[0], 0xC0 + expected.objectClass);  // community-made
    EXPECT_EQ(HeaderOrigin(header.data()), ObjectOrigin::Community);
    EXPECT_EQ(GetU32LE(header.data() + HeaderChecksumOffset), expected.checksum);
    EXPECT_TRUE(log.Errors().empty() && log.Warnings().empty());
}

// Opened as a saved game, an object file is named for what it is.
TEST_P(RealObjectFile, IsNoSavedGame)
{
    LogCapture log;
    const SaveGameFile file(RealPath(GetParam().file), EmptyCatalogue());
    EXPECT_FALSE(file.IsOk());
    // An assertion, because the next line indexes the first error.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], wxString(GetParam().file) + " is an object data file, not a saved game");
}

// The stored checksum covers the decoded data, and where the class has an
// image table it starts exactly where the walk over the references ended.
TEST_P(RealObjectFile, WalkEndsWhereTheImageTableStarts)
{
    const RealObject& expected = GetParam();
    const Bytes bytes = ReadAll(RealPath(expected.file));
    // Guards the index below: without a byte past the header there is no encoding to read.
    ASSERT_GT(bytes.size(), ObjectHeaderSize);
    EXPECT_EQ(bytes[ObjectHeaderSize], expected.encoding);

    wxFileInputStream in(RealPath(expected.file));
    // The block starts with its encoding byte, so the stream has to stand just past the header
    // before the constructor reads from it.
    in.SeekI(ObjectHeaderSize);
    const ObjDataBlock block(in, expected.objectClass, ObjectClassFixedSize(expected.objectClass),
                             ObjectClassStringTables(expected.objectClass));
    ASSERT_TRUE(block.IsOk());
    ASSERT_EQ(block.GetSize(), expected.decodedSize);
    // Both checksum functions take the header bytes as well as the decoded data, and both must
    // give the value stored in the header.
    EXPECT_EQ(ObjectChecksum(bytes.data(), block.GetData()), expected.checksum);
    EXPECT_EQ(ObjectDataChecksum(bytes.data(), block.GetData().data(), block.GetSize()), expected.checksum);

    if (std::string(expected.file) == "OG_BUSSTOP.dat")
        return;  // cargo positions follow its references
    // An image table opens with two 4-byte numbers, its entry count and its data size, then has 16
    // bytes for each entry, then the data. A walk ending at 143 with 10 entries and 500 bytes of
    // data would need a block of 143 + 8 + 160 + 500 = 811 bytes. A walk that stops early or late
    // reads the wrong counts, and the sum misses the end.
    const size_t start = block.GetWalkEnd();
    ASSERT_LE(start + 8, block.GetSize());
    const size_t entries = block.ReadUnsigned(start, 4);
    const size_t dataSize = block.ReadUnsigned(start + 4, 4);
    EXPECT_EQ(start + 8 + 16 * entries + dataSize, block.GetSize());
}

// The file name without its extension becomes the test's name, as GoogleTest refuses a dot there.
INSTANTIATE_TEST_SUITE_P(OpenGraphics, RealObjectFile, ::testing::ValuesIn(RealObjects),
                         [](const auto& test) { return wxString(test.param.file).BeforeLast('.').ToStdString(); });

// Cut anywhere, the data gives a prefix of the full lists and the walk stays inside it.
TEST_P(RealObjectFile, EveryCutGivesAPrefixOfTheReferences)
{
    const RealObject& expected = GetParam();
    wxFileInputStream in(RealPath(expected.file));
    in.SeekI(ObjectHeaderSize);
    const int c = expected.objectClass;
    const ObjDataBlock full(in, c, ObjectClassFixedSize(c), ObjectClassStringTables(c));
    ASSERT_TRUE(full.IsOk());
    // The last cut tried is the walk's end itself, the shortest data that counts as complete; the
    // minimum keeps the cut within the data.
    const size_t end = std::min(full.GetSize(), full.GetWalkEnd() + 1);
    for (size_t cut = 0; cut < end; ++cut) {
        const Bytes data(full.GetData().begin(), full.GetData().begin() + long(cut));
        // This constructor takes data that is already decoded, so a cut shortens the object itself
        // and not its packed form.
        const ObjDataBlock part(data, c, ObjectClassFixedSize(c), ObjectClassStringTables(c));
        ASSERT_EQ(part.IsComplete(), cut >= full.GetWalkEnd()) << cut;
        const wxArrayString& depends = part.GetDepends();
        // Must hold before the loop, which uses the same index in the full list.
        ASSERT_LE(depends.size(), full.GetDepends().size());
        for (size_t i = 0; i < depends.size(); ++i)
            ASSERT_EQ(depends[i], full.GetDepends()[i]) << cut;
    }
}
