/*
 * These tests cover the object catalogue: loading it from an ObjData directory, finding entries by
 * key or header name, linking entries to the objects they use, and writing the XML cache. The load
 * tests put small object files into temporary directories and read them back, while the lookup,
 * link and exact-bytes tests build catalogues in memory through Entry and MakeCatalogue. Progress
 * reports are observed by swapping the process-wide factory for one that fills a log. The start-up
 * test also replaces the global configuration and working directory, so both must be put back
 * before the test ends.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "format/Progress.h"
#include "objects/CatalogueCache.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// Keeps catalogue order, so a comparison checks order as well as content. Tests that don't care
// how the directory was listed sort the result first.
Names CatalogueNames(const ObjectCatalogue& catalogue)
{
    Names names;
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        names.push_back(catalogue.Get(i).GetName());
    return names;
}

// A community object filed as name; its header holds headerName when one is given.
ObjDataFile Entry(const wxString& name, int objectClass, const wxString& description, const Names& depends = {},
                  const std::string& headerName = "")
{
    // An empty headerName means the header gets the UTF-8 bytes of name, so key and header name
    // agree unless a test sets them apart.
    return CatalogueEntry(name,
                          ObjectBuilder(objectClass, headerName.empty() ? std::string(name.utf8_str()) : headerName)
                              .Origin(ObjectOrigin::Community),
                          description, depends);
}

// Records what a progress report was asked to show.
struct ProgressLog {
    // Holds one request per call of the factory and the values in the order they were reported.
    // finished goes up when a report is destroyed, so it shows whether the loader let go of it.
    std::vector<ProgressRequest> requests;
    std::vector<int> values;
    int finished = 0;
};

// Writes into a log it doesn't own, which must outlive the report because even the destructor
// writes to it.
class RecordedProgress : public Progress {
public:
    explicit RecordedProgress(ProgressLog& log) : m_log(log) {}
    ~RecordedProgress() override { ++m_log.finished; }
    void Update(int value) override { m_log.values.push_back(value); }

private:
    ProgressLog& m_log;
};

// Installs its factory on construction and restores the former one on destruction, so it must
// exist before the load under test starts. The factory captures this, so a recorder must stay
// where it was built. log is declared before m_previous and is therefore ready by the time the
// factory is installed.
class ProgressRecorder {
public:
    ProgressRecorder()
        : m_previous(SetProgressFactory([this](const ProgressRequest& request) {
              log.requests.push_back(request);
              return std::make_unique<RecordedProgress>(log);
          }))
    {
    }
    ~ProgressRecorder() { SetProgressFactory(m_previous); }
    ProgressLog log;

private:
    ProgressFactory m_previous;
};

// The order in which the directory lists its .DAT files, which the catalogue keeps.
Names ListedObjectNames(const wxString& gameDir)
{
    // Takes the expected order from the same listing function the loader is checked against, since
    // the order belongs to the file system and can't be written into a test. The extension matches
    // in either case: a path ending in /QX42.dat gives QX42.
    Names names;
    for (const wxString& path : ListObjDataDirectory(gameDir)) {
        if (path.Upper().EndsWith(".DAT"))
            names.push_back(UpperCase(path.AfterLast('/').BeforeLast('.')));
    }
    return names;
}

// Copies the bytes unchanged, so comparisons of cache files are exact down to line ends and
// encoding.
std::string ReadText(const wxString& path)
{
    const Bytes bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(ObjectCatalogueLoad, KeepsListingOrderAndOnlyObjectFiles)
{
    TempDir game;
    std::vector<ObjectBuilder> objects;
    // The names are in neither rising nor falling order, so a catalogue that sorted its entries
    // would differ from a listing that isn't itself sorted.
    for (const char* name : {"ZEBRA", "ALPHA", "MIKE", "BRAVO", "YANKEE", "CHARLIE", "XRAY", "DELTA"})
        objects.push_back(ObjectBuilder(C::Cargo, name).Description(name));
    objects.push_back(ObjectBuilder(C::Cargo, "QX42").FileName("QX42.dat"));
    const wxString objData = WriteObjDataDir(game.Path(), objects);
    game.Write("ObjData/QX42.txt", {1, 2, 3});
    game.Write("ObjData/readme", {1, 2, 3});
    // This is a valid object, so it is its name, not its content, that keeps it out of the
    // listing.
    game.Write("ObjData/.HIDDEN.DAT", ObjectBuilder(C::Cargo, "HIDDEN").Build());
    // A directory with an object file's name must be neither read as an object nor entered. INNER
    // inside it is valid and would raise the count if it were.
    wxMkdir(objData + "/SUB.DAT");
    game.Write("ObjData/SUB.DAT/INNER.DAT", ObjectBuilder(C::Cargo, "INNER").Build());

    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    // Eight names from the loop plus QX42.dat. The hidden file and the directory add nothing here,
    // and they don't appear among the files left out either.
    EXPECT_EQ(catalogue.GetCount(), 9u);
    EXPECT_EQ(CatalogueNames(catalogue), ListedObjectNames(game.Path()));
    EXPECT_EQ(ListObjDataDirectory(game.Path()).size(), 11u);  // the .DAT files, QX42.txt and readme
    EXPECT_TRUE(catalogue.GetLeftOut().empty());
    EXPECT_TRUE(catalogue.IsDirectoryListed());
}

#ifndef _WIN32  // links, pipes and devices as POSIX has them

// Whatever stands in ObjData under an object file's name and cannot be read
// is named with the reason, so that no object just fails to appear.
TEST(ObjectCatalogueLoad, EveryObjectFileThatCannotBeReadIsLeftOutWithItsReason)
{
    TempDir game;
    const wxString objData = WriteObjDataDir(game.Path(), {ObjectBuilder(C::Cargo, "GOOD")});
    // Builds the path in the file system's own encoding for the POSIX calls. The result is a
    // std::string because the buffer from fn_str() may not outlive the expression.
    const auto at = [&](const char* name) { return std::string((objData + "/" + name).fn_str()); };
    // A link's target is resolved relative to the directory that holds the link, so this reaches
    // GOOD.DAT in ObjData and is read as an ordinary object.
    ASSERT_EQ(symlink("GOOD.DAT", at("LINKED.DAT").c_str()), 0);
    ASSERT_EQ(symlink("GONE.DAT", at("BROKEN.DAT").c_str()), 0);
    // The two links point at each other, so neither ever resolves to a file.
    ASSERT_EQ(symlink("LOOPB.DAT", at("LOOPA.DAT").c_str()), 0);
    ASSERT_EQ(symlink("LOOPA.DAT", at("LOOPB.DAT").c_str()), 0);
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a loader
    // that opened the file before checking its type would hang here.
    ASSERT_EQ(mkfifo(at("PIPE.DAT").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", at("NULL.DAT").c_str()), 0);
    // The byte 0xFF can't occur in UTF-8. The path is joined as raw bytes because a wxString might
    // not carry that byte through, and the link leads to a good object so that the name is the
    // only obstacle.
    const std::string badName = std::string(objData.fn_str()) + "/BAD\xFF.DAT";
    ASSERT_EQ(symlink("GOOD.DAT", badName.c_str()), 0);
    ASSERT_EQ(symlink("GONE", at("broken-readme").c_str()), 0);  // no object file's name: not reported

    LogCapture log;
    ObjectCatalogue catalogue;
    {
        TempDir work;
        catalogue = LoadObjectCatalogue(game.Path(), work.File("objcache.xml"));
    }
    std::vector<std::string> leftOut;
    // Joins file name and reason into one line, then sorts, because the directory decides the
    // order. The undecodable byte is expected as the four characters \xFF.
    for (const LeftOutFile& file : catalogue.GetLeftOut())
        leftOut.push_back(std::string((wxFileName(file.path).GetFullName() + ": " + file.reason).utf8_str()));
    std::sort(leftOut.begin(), leftOut.end());
    EXPECT_EQ(leftOut, (std::vector<std::string>{
                           "BAD\\xFF.DAT: its name is not valid in the file system's encoding",
                           "BROKEN.DAT: it is a link to nothing",
                           "LOOPA.DAT: it is a link in a loop of links",
                           "LOOPB.DAT: it is a link in a loop of links",
                           "NULL.DAT: it is a device, not a file",
                           "PIPE.DAT: it is a FIFO, not a file",
                       }));
    // One warning for each of the six files above. LINKED.DAT and broken-readme cause none.
    EXPECT_EQ(log.Warnings().size(), 6u);
    Names names = CatalogueNames(catalogue);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"GOOD", "LINKED"}));
    EXPECT_TRUE(catalogue.IsDirectoryListed());
    unlink(badName.c_str());  // a name the temporary directory's clean-up cannot spell either
}

// "No ObjData" only when there is none: one that is there but cannot be
// read says why.
TEST(ObjectCatalogueLoad, AnObjDataThatCannotBeReadIsNotCalledMissing)
{
    // Three game directories: one without ObjData, one where ObjData is a link to itself, and one
    // where it is a plain file.
    TempDir none, loop, file;
    ASSERT_EQ(symlink("ObjData", std::string(loop.File("ObjData").fn_str()).c_str()), 0);
    file.Write("ObjData", {1});
    const ObjDataListing missing = ReadObjDataListing(none.Path());
    EXPECT_FALSE(missing.found);
    const ObjDataListing notADirectory = ReadObjDataListing(file.Path());
    // A plain file called ObjData counts as no directory at all, so it is reported like a missing
    // one.
    EXPECT_FALSE(notADirectory.found);
    const ObjDataListing looping = ReadObjDataListing(loop.Path());
    // The link itself exists, so ObjData is found although it can't be listed. The problem text is
    // the system's message for ELOOP as glibc words it, and would differ under a C library or
    // locale with other wording.
    EXPECT_TRUE(looping.found);
    EXPECT_FALSE(looping.listed);
    EXPECT_EQ(looping.problem, "Too many levels of symbolic links");
}

#endif

TEST(ObjectCatalogueLoad, ProgressCountsEveryListedFile)
{
    TempDir game;
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Cargo, "QX42").FileName("QX42.dat")});
    game.Write("ObjData/QX42.txt", {1});
    game.Write("ObjData/readme", {1});
    TempDir work;
    ProgressRecorder progress;
    const ObjectCatalogue catalogue = LoadObjectCatalogue(game.Path(), work.File("objcache.xml"));

    ASSERT_EQ(progress.log.requests.size(), 1u);
    EXPECT_EQ(progress.log.requests[0].message, "Reading object data files...");
    // The maximum counts listed files, not objects: QX42.dat, QX42.txt and readme make 3, though
    // the catalogue ends up with one entry.
    EXPECT_EQ(progress.log.requests[0].maximum, 3);
    EXPECT_TRUE(progress.log.requests[0].showTimes);
    EXPECT_EQ(progress.log.requests[0].counted, "files");
    EXPECT_EQ(progress.log.values, std::vector<int>({1, 2, 3}));  // how many are done
    // The report was destroyed before the load returned, exactly once.
    EXPECT_EQ(progress.log.finished, 1);
    EXPECT_EQ(CatalogueNames(catalogue), Names({"QX42"}));
}

TEST(ObjectCatalogueLoad, UnusableFilesAreLeftOutWithOneLineEach)
{
    TempDir game;
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Cargo, "GOOD1"), ObjectBuilder(C::Cargo, "GOOD2"),
                                  ObjectBuilder(C::Cargo, "WRONG").ClassByte(0xE5)});
    // Three bytes can't hold the 16-byte header, so this file fails before its class or data
    // matter.
    game.Write("ObjData/SHORT.DAT", {0xC8, 0, 0});
    Bytes badEncoding = ObjectBuilder(C::Cargo, "BADENC").Build();
    // The first byte after the header gives the encoding of the data that follows. The rest of the
    // file stays as built, so the 7 is the one thing wrong with it.
    badEncoding[ObjectHeaderSize] = 7;
    game.Write("ObjData/BADENC.DAT", badEncoding);

    LogCapture log;
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    Names kept = CatalogueNames(catalogue);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, Names({"GOOD1", "GOOD2"}));

    ASSERT_EQ(catalogue.GetLeftOut().size(), 3u);
    ASSERT_EQ(log.Warnings().size(), 3u);
    EXPECT_TRUE(log.Errors().empty());
    struct Expected { const char* file; const char* reason; };
    // Each line is searched for by file name because the listing order decides where it stands.
    // The reason is checked both in the warning and in the left-out list, so the two can't drift
    // apart.
    for (const Expected& e : {Expected{"SHORT.DAT", "shorter than its 16-byte object header"},
                              Expected{"BADENC.DAT", "Invalid compression-type 7 found!"},
                              Expected{"WRONG.DAT", "class 37"}}) {
        SCOPED_TRACE(e.file);
        const auto line = std::find_if(log.Warnings().begin(), log.Warnings().end(),
                                       [&](const wxString& w) { return Contains(w, e.file); });
        // Stops the test before the iterator is dereferenced when no warning names the file.
        ASSERT_NE(line, log.Warnings().end());
        EXPECT_TRUE(Contains(*line, e.reason)) << *line;
        const auto leftOut = std::find_if(catalogue.GetLeftOut().begin(), catalogue.GetLeftOut().end(),
                                          [&](const LeftOutFile& f) { return f.path.EndsWith(e.file); });
        ASSERT_NE(leftOut, catalogue.GetLeftOut().end());
        EXPECT_TRUE(Contains(leftOut->reason, e.reason));
    }
}

TEST(ObjectCatalogueLoad, NamesDifferingInCaseReadTheFirstListedFile)
{
    TempDir game;
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Cargo, "A").Description("lower").FileName("abc.DAT"),
                                  ObjectBuilder(C::Cargo, "B").Description("upper").FileName("ABC.dat")});
    const std::vector<wxString> paths = ListObjDataDirectory(game.Path());
    // Where case doesn't count, the second file was written over the first and only one path is
    // listed, so there is nothing to compare.
    if (paths.size() == 1)
        GTEST_SKIP() << "this file system does not tell names apart by case (as on Windows)";
    ASSERT_EQ(paths.size(), 2u);
    // Which file comes first is up to the file system, so the expected description is taken from
    // the listing.
    const wxString firstDescription = paths[0].EndsWith("abc.DAT") ? "lower" : "upper";

    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    ASSERT_EQ(catalogue.GetCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Both files get an entry under the capital key ABC, but both entries carry the data of
        // the file listed first. Had each read its own file, one description would be "lower" and
        // the other "upper".
        EXPECT_EQ(catalogue.Get(i).GetName(), "ABC");
        EXPECT_EQ(catalogue.Get(i).GetDescription(), firstDescription);
    }
    EXPECT_EQ(catalogue.FindObject("ABC"), &catalogue.Get(0));
}

TEST(ObjectCatalogueLoad, MissingDirectoryGivesAnEmptyCatalogueAndCache)
{
    TempDir game, work;
    LogCapture log;
    ProgressRecorder progress;
    const ObjectCatalogue catalogue = LoadObjectCatalogue(game.Path() + "/nowhere", work.File("objcache.xml"));
    EXPECT_EQ(catalogue.GetCount(), 0u);
    EXPECT_FALSE(catalogue.IsDirectoryListed());
    // A report is requested even with nothing to read. at(0) throws if there was none, so the test
    // fails instead of reading past the end.
    EXPECT_EQ(progress.log.requests.at(0).maximum, 0);
    // The cache is written for a missing directory too. TinyXML prints an element without children
    // as a single closed tag.
    EXPECT_EQ(ReadText(work.File("objcache.xml")), "<objdatacache />\n");
    EXPECT_TRUE(log.Errors().empty() && log.Warnings().empty());
}

TEST(ObjectCatalogueLoad, StartUpReadsLocodirAndWritesTheCacheIntoTheWorkingDirectory)
{
    TempDir game, work;
    WriteObjDataDir(game.Path(), {ObjectBuilder(C::Vehicle, "BUS1").Description("Bus").Uses({{C::Road, "ROAD1"}}),
                                  ObjectBuilder(C::Road, "ROAD1").Description("Road").Uses({{C::Tunnel, "TUNNEL"}})});
    // The load without arguments takes locodir from the global configuration and writes
    // objcache.xml into the current directory, so both are pointed at temporary directories first.
    wxFileConfig* config = new wxFileConfig("Kestrin", wxEmptyString, work.File("config"), wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE);
    config->Write("locodir", game.Path());
    wxConfigBase* previousConfig = wxConfigBase::Set(config);
    const wxString previousDir = wxGetCwd();
    wxSetWorkingDirectory(work.Path());

    // Loads twice, and reads the cache file in between because the second load writes the same
    // path again.
    LoadObjectCatalogue();
    const std::string first = ReadText(work.File("objcache.xml"));
    const ObjectCatalogue catalogue = LoadObjectCatalogue();
    const std::string second = ReadText(work.File("objcache.xml"));

    wxSetWorkingDirectory(previousDir);
    // Set returns the configuration it replaces, here the test's own, which is then deleted. Its
    // destructor saves the settings, which is why a file named config is expected in the working
    // directory below. The global state is restored before the first expectation, so a failed
    // check can't leave it changed for later tests.
    delete wxConfigBase::Set(previousConfig);

    EXPECT_EQ(catalogue.GetCount(), 2u);
    EXPECT_TRUE(catalogue.IsCacheWritten());
    EXPECT_NE(first.find("<file name=\"BUS1\" class=\"23\" description=\"Bus\">"), std::string::npos);
    EXPECT_EQ(first, second);  // an unchanged directory gives the same file
    EXPECT_FALSE(FileExists(game.File("objcache.xml")));
    // The objects read are kept in the user's cache folder for the next start.
    CatalogueCache kept;
    EXPECT_TRUE(kept.Load(CatalogueCachePath()));
    // Still two records after two loads: the second start doesn't add the same objects again.
    EXPECT_EQ(kept.GetRecordCount(), 2u);
    EXPECT_TRUE(CatalogueCachePath().StartsWith(CatalogueCacheDirectory()));
    EXPECT_EQ(ListNames(work.Path()), (std::vector<std::string>{"config", "objcache.xml"}));
}

TEST(ObjectCatalogueLookup, FirstMatchInCatalogueOrder)
{
    const ObjectCatalogue catalogue = MakeCatalogue({
        Entry("ROAD1", C::Road, "first road"),
        Entry("TRAM", C::Road, "tram"),
        Entry("ROAD1", C::Road, "second road"),
        Entry(wxString("R") + wxUniChar(0xE9), C::Road, "accented"),
    });
    // Two entries share this key, and the earlier one wins. The checks below show that the plain
    // lookup wants the exact case and the whole name.
    EXPECT_EQ(catalogue.FindObject("ROAD1"), &catalogue.Get(0));
    EXPECT_EQ(catalogue.FindObject("road1"), nullptr);
    EXPECT_EQ(catalogue.FindObject("ROAD"), nullptr);
    EXPECT_EQ(catalogue.FindObjectNoCase("road1"), &catalogue.Get(0));
    EXPECT_EQ(catalogue.FindObjectNoCase("tRaM"), &catalogue.Get(1));
    // The trailing space is part of the name and isn't trimmed.
    EXPECT_EQ(catalogue.FindObjectNoCase("TRAM "), nullptr);
    // Only A to Z change case: é (0xE9) and É (0xC9) stay apart.
    EXPECT_EQ(catalogue.FindObjectNoCase(wxString("r") + wxUniChar(0xE9)), &catalogue.Get(3));
    EXPECT_EQ(catalogue.FindObjectNoCase(wxString("R") + wxUniChar(0xC9)), nullptr);
}

TEST(ObjectCatalogueLookup, ByHeaderNameBytes)
{
    const ObjectCatalogue catalogue = MakeCatalogue({
        Entry("OG_BRDGWOOD", C::Bridge, "wood", {}, "OGBRDGWO"),
        Entry("OG_VOID", C::Ground, "void", {}, "OGVOID"),
        Entry("OTHER", C::Bridge, "copy", {}, "OGBRDGWO"),
        Entry("OGVOID", C::CliffFace, "cliff of the same name", {}, "OGVOID"),
    });
    // The pointer carries no length and eight bytes are compared, so each literal must supply all
    // eight. Shorter names are padded with spaces, as in "OGVOID  ".
    const auto field = [](const char* eight) { return reinterpret_cast<const uint8_t*>(eight); };
    // OTHER has the same class and header name but comes later, so the first entry is returned.
    EXPECT_EQ(catalogue.FindByHeaderName(C::Bridge, field("OGBRDGWO")), &catalogue.Get(0));
    EXPECT_EQ(catalogue.FindByHeaderName(C::Ground, field("OGVOID  ")), &catalogue.Get(1));
    EXPECT_EQ(catalogue.FindByHeaderName(C::CliffFace, field("OGVOID  ")), &catalogue.Get(3));
    EXPECT_EQ(catalogue.FindByHeaderName(C::Water, field("OGVOID  ")), nullptr);   // class counts
    EXPECT_EQ(catalogue.FindByHeaderName(C::Ground, field("OGVOID\0\0")), nullptr);  // all 8 bytes count
    EXPECT_EQ(catalogue.FindByHeaderName(C::Ground, field("ogvoid  ")), nullptr);
}

TEST(ObjectCatalogueLinks, UsesAndUsedByFollowTheirCaseRules)
{
    const ObjectCatalogue catalogue = MakeCatalogue({
        Entry("BUS", C::Vehicle, "Bus", {"road1", "SND1", "NOWHERE", "ROAD1"}),
        Entry("ROAD1", C::Road, "Road", {"ROAD1"}),
        Entry("TRAM", C::Vehicle, "Tram", {"ROAD1", "ROAD1"}),
        Entry("SND1", C::Sound, "Horn"),
        Entry("CAR", C::Vehicle, "Car", {"ROAD1", ""}),
    });
    const ObjDataFile& bus = *catalogue.FindObject("BUS");
    // There is one line per reference, in the order given and with repeats kept. road1 finds ROAD1
    // despite its case and shows the description Road, while NOWHERE finds no entry and shows its
    // own name.
    EXPECT_EQ(ToNames(bus.GetUses()), Names({"Road", "Horn", "NOWHERE", "Road"}));
    EXPECT_TRUE(bus.GetUsedByNames().empty());

    const ObjDataFile& road = *catalogue.FindObject("ROAD1");
    EXPECT_EQ(ToNames(road.GetUses()), Names({"Road"}));  // it names itself
    // BUS names it in capitals too; TRAM names it twice and is listed once.
    EXPECT_EQ(ToNames(road.GetUsedByNames()), Names({"BUS", "ROAD1", "TRAM", "CAR"}));
    // Runs parallel to the list of names: the same users in the same catalogue order, each once.
    EXPECT_EQ(ToNames(road.GetUsedByDescriptions()), Names({"Bus", "Road", "Tram", "Car"}));
    EXPECT_EQ(ToNames(catalogue.FindObject("TRAM")->GetUses()), Names({"Road", "Road"}));
    // An empty reference finds nothing and keeps its place as an empty line.
    EXPECT_EQ(ToNames(catalogue.FindObject("CAR")->GetUses()), Names({"Road", ""}));
    EXPECT_EQ(ToNames(catalogue.FindObject("SND1")->GetUsedByNames()), Names({"BUS"}));
}

// One resolution serves both lists: the entry a reference finds for "Uses"
// lists the referring object under "Used by", whatever the case of the name.
TEST(ObjectCatalogueLinks, LowerCaseDependencyFindsItsEntryForUsesAndUsedByAlike)
{
    const ObjectCatalogue catalogue =
        MakeCatalogue({Entry("BUS", C::Vehicle, "Bus", {"road1"}), Entry("ROAD1", C::Road, "Road")});
    EXPECT_EQ(ToNames(catalogue.FindObject("BUS")->GetUses()), Names({"Road"}));
    EXPECT_EQ(ToNames(catalogue.FindObject("ROAD1")->GetUsedByNames()), Names({"BUS"}));
}

TEST(ObjectCatalogueLinks, EveryEntryWithTheSameNameIsUsed)
{
    // Two files whose names differ only in case share the name; both are used.
    const ObjectCatalogue catalogue = MakeCatalogue(
        {Entry("ABC", C::Cargo, "first"), Entry("BUS", C::Vehicle, "Bus", {"ABC"}), Entry("ABC", C::Cargo, "second")});
    // The two directions differ for a shared name: both ABC entries list BUS as a user, while BUS
    // shows only the first one's description for its single reference.
    EXPECT_EQ(ToNames(catalogue.Get(0).GetUsedByNames()), Names({"BUS"}));
    EXPECT_EQ(ToNames(catalogue.Get(2).GetUsedByNames()), Names({"BUS"}));
    EXPECT_EQ(ToNames(catalogue.Get(1).GetUses()), Names({"first"}));
}

TEST(ObjectCache, ExactBytesAsTinyXmlPrintsThem)
{
    const ObjectCatalogue catalogue = MakeCatalogue({
        Entry("QX42", C::Vehicle, "Bus", {"QX43"}),
        Entry("EMPTY", C::Interface, ""),
        Entry("QUOTES", C::Cargo, "It's \"Bus\" & <Tram>", {"", "a&b"}),
        Entry("CTRL", C::Sound, "bell\x07"),
        Entry("LATIN", C::Sound, "", {wxString("CAF") + wxUniChar(0xC9)}),
    });
    TempDir work;
    // Entries and their dependencies are written in catalogue order, and empty dependency names
    // are kept. An entry without dependencies has no child elements and so becomes a closed tag,
    // and an empty description is still written.
    ASSERT_TRUE(catalogue.WriteCache(work.File("objcache.xml")));
    EXPECT_EQ(ReadText(work.File("objcache.xml")),
              "<objdatacache>\n"
              "    <file name=\"QX42\" class=\"23\" description=\"Bus\">\n"
              "        <depends name=\"QX43\" />\n"
              "    </file>\n"
              "    <file name=\"EMPTY\" class=\"0\" description=\"\" />\n"
              // TinyXML quotes a value holding a double quote with single quotes.
              "    <file name=\"QUOTES\" class=\"8\" description='It&apos;s &quot;Bus&quot; &amp; &lt;Tram&gt;'>\n"
              "        <depends name=\"\" />\n"
              "        <depends name=\"a&amp;b\" />\n"
              "    </file>\n"
              "    <file name=\"CTRL\" class=\"1\" description=\"bell&#x07;\" />\n"
              // A byte of 0x80 and above in a name is written as its character in UTF-8.
              "    <file name=\"LATIN\" class=\"1\" description=\"\">\n"
              "        <depends name=\"CAF\xC3\x89\" />\n"
              "    </file>\n"
              "</objdatacache>\n");
}

TEST(ObjectCache, RealFiles)
{
    TempDir game;
    WriteRealObjData(game, {"OG_PASS.dat", "OG_BUSSTOP.dat"});
    ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    // These are object files as they really occur, so the test covers decoding as well as the
    // cache text. The count must hold before the entries are used.
    ASSERT_EQ(catalogue.GetCount(), 2u);
    const ObjDataFile* stop = catalogue.FindObject("OG_BUSSTOP");
    ASSERT_NE(stop, nullptr);
    // Its cargo reference names PASS, the header name of OG_PASS, not its key.
    EXPECT_EQ(stop->GetUses().Last(), "PASS");
    // References are matched against keys, which come from file names. PASS doesn't match OG_PASS,
    // so the reference stays unresolved on one side and the cargo gets no user on the other.
    EXPECT_TRUE(catalogue.FindObject("OG_PASS")->GetUsedByNames().empty());

    // The caller owns the element. Printed on its own it starts without the four-space indent it
    // has inside the whole cache file.
    const std::unique_ptr<TiXmlElement> element = stop->MakeCacheElement();
    TiXmlPrinter printer;
    element->Accept(&printer);
    // The dependencies are written as the names the object refers to, not as descriptions, so the
    // text is the same whether or not they resolve.
    EXPECT_EQ(printer.Str(),
              "<file name=\"OG_BUSSTOP\" class=\"18\" description=\"Passenger Stop\">\n"
              "    <depends name=\"ROADUS1\" />\n"
              "    <depends name=\"ROADUS2\" />\n"
              "    <depends name=\"ROADRGH\" />\n"
              "    <depends name=\"ROADONE\" />\n"
              "    <depends name=\"ROADTMC\" />\n"
              "    <depends name=\"ROADTRAM\" />\n"
              "    <depends name=\"PASS\" />\n"
              "</file>\n");
}
