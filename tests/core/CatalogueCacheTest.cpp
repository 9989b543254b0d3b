#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "objects/CatalogueCache.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectPicture.h"
#include "support/ObjectBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// The index of an entry of catalogue, -1 for none: links compare by place.
long IndexOf(const ObjectCatalogue& catalogue, const ObjDataFile* entry)
{
    if (!entry)
        return -1;
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        if (&catalogue.Get(i) == entry)
            return long(i);
    return -2;  // not one of its entries at all
}

std::vector<long> Indexes(const ObjectCatalogue& catalogue, const std::vector<const ObjDataFile*>& entries)
{
    std::vector<long> indexes;
    for (const ObjDataFile* entry : entries)
        indexes.push_back(IndexOf(catalogue, entry));
    return indexes;
}

// Everything a fresh read gives, entry by entry, links included.
void ExpectSameCatalogue(const ObjectCatalogue& actual, const ObjectCatalogue& fresh)
{
    ASSERT_EQ(actual.GetCount(), fresh.GetCount());
    for (size_t i = 0; i < fresh.GetCount(); ++i) {
        const ObjDataFile& a = actual.Get(i);
        const ObjDataFile& f = fresh.Get(i);
        SCOPED_TRACE(f.GetPath());
        EXPECT_EQ(a.GetPath(), f.GetPath());
        EXPECT_EQ(a.GetName(), f.GetName());
        EXPECT_EQ(a.IsOk(), f.IsOk());
        EXPECT_EQ(a.GetProblem(), f.GetProblem());
        EXPECT_EQ(a.IsComplete(), f.IsComplete());
        EXPECT_EQ(a.GetObjectClass(), f.GetObjectClass());
        EXPECT_EQ(a.GetHeaderName(), f.GetHeaderName());
        EXPECT_EQ(a.GetHeader(), f.GetHeader());
        EXPECT_EQ(a.GetDescription(), f.GetDescription());
        EXPECT_EQ(a.GetVehicleType(), f.GetVehicleType());
        EXPECT_EQ(a.GetVehicleMode(), f.GetVehicleMode());
        EXPECT_EQ(a.GetVehicleFlags(), f.GetVehicleFlags());
        EXPECT_EQ(a.GetDesignYear(), f.GetDesignYear());
        EXPECT_EQ(a.GetObsoleteYear(), f.GetObsoleteYear());
        EXPECT_EQ(a.GetRoadFlags(), f.GetRoadFlags());
        EXPECT_EQ(a.GetExtrasFirst(), f.GetExtrasFirst());
        EXPECT_EQ(a.GetExtrasCount(), f.GetExtrasCount());
        EXPECT_EQ(ToNames(a.GetDepends()), ToNames(f.GetDepends()));
        ASSERT_EQ(a.GetReferences().size(), f.GetReferences().size());
        for (size_t k = 0; k < f.GetReferences().size(); ++k) {
            const ObjectReference& ra = a.GetReferences()[k];
            const ObjectReference& rf = f.GetReferences()[k];
            EXPECT_EQ(ra.name, rf.name);
            EXPECT_EQ(ra.objectClass, rf.objectClass);
            EXPECT_EQ(ra.nameBytes, rf.nameBytes);
            EXPECT_EQ(ra.required, rf.required);
        }
        EXPECT_EQ(Indexes(actual, a.GetResolved()), Indexes(fresh, f.GetResolved()));
        EXPECT_EQ(ToNames(a.GetUses()), ToNames(f.GetUses()));
        EXPECT_EQ(ToNames(a.GetUsedByNames()), ToNames(f.GetUsedByNames()));
        EXPECT_EQ(ToNames(a.GetUsedByDescriptions()), ToNames(f.GetUsedByDescriptions()));
        EXPECT_EQ(Indexes(actual, a.GetUsedBy()), Indexes(fresh, f.GetUsedBy()));
        std::vector<long> requiredA, requiredF;
        for (const RequiredObject& required : a.GetRequired())
            requiredA.push_back(IndexOf(actual, required.entry));
        for (const RequiredObject& required : f.GetRequired())
            requiredF.push_back(IndexOf(fresh, required.entry));
        EXPECT_EQ(requiredA, requiredF);
    }
    ASSERT_EQ(actual.GetLeftOut().size(), fresh.GetLeftOut().size());
    for (size_t i = 0; i < fresh.GetLeftOut().size(); ++i) {
        EXPECT_EQ(actual.GetLeftOut()[i].path, fresh.GetLeftOut()[i].path);
        EXPECT_EQ(actual.GetLeftOut()[i].reason, fresh.GetLeftOut()[i].reason);
    }
    EXPECT_EQ(actual.IsDirectoryListed(), fresh.IsDirectoryListed());
}

// Objects that give every field of an entry something to hold: a vehicle
// with its type, years and references, a track with extras, a road with its
// flags, a reference to a class byte of no class, one whose data ends early, a real object with pictures, two names
// that differ in case, and one file that is left out.
void WriteFixture(const wxString& gameDir)
{
    const wxString objData = WriteObjDataDir(
        gameDir,
        {ObjectBuilder(C::Vehicle, "QXLOCO")
             .Origin(ObjectOrigin::Community)
             .Description("Locomotive \xE9")  // the accent goes from the description
             .Uses({{C::Track, "QXTRACK"}, {C::TrackMod, "QXWIRES"}})
             .Byte(3, 2)
             .Word(0x114, 1955)
             .Word(0x116, 1990),
         ObjectBuilder(C::Track, "QXTRACK")
             .Description("Track")
             .Byte(7, 1)
             .Byte(8, 2)
             .Byte(9, 0)
             .Byte(36, 0)
             .Byte(44, 0)
             .Ref(C::Track, "OTHER")
             .Ref(C::TrackMod, "QXWIRES")
             .Ref(C::TrackMod, "QXRACK")
             .Ref(C::Tunnel, "QXTUNNEL"),
         ObjectBuilder(C::TrackMod, "QXWIRES").Description("Wires"),
         ObjectBuilder(C::Building, "QXHOUSE").Description("House").Uses({{49, "NOCLASS"}}),  // as the bits read
         ObjectBuilder(C::Road, "QXROAD")
             .Description("Road")
             .Uses({{C::Road, "QXTRACK"}, {C::Tunnel, "QXTUNNEL"}})
             .Word(0x12, 0x1234),
         ObjectBuilder(C::Tunnel, "QXTUNNEL").Description("Tunnel"),
         ObjectBuilder(C::Track, "QXHALF")
             .Description("Half a track")
             .Byte(7, 2)
             .Ref(C::Road, "QXROAD")
             .Ref(C::Road, "QXROAD"),
         ObjectBuilder(C::Cargo, "QXLOWER").Description("lower").FileName("qxcase.DAT"),
         ObjectBuilder(C::Cargo, "QXUPPER").Description("upper").FileName("QXCASE.dat"),
         ObjectBuilder(C::Cargo, "QXBAD").Checksum(12345)});
    wxCopyFile(RealPath("OG_TRAM2.dat"), objData + "/OG_TRAM2.dat");
    WriteAll(objData + "/README.txt", {'h', 'i'});
}

// A time in the past for every file, so that a change shows whatever the
// file system's clock resolution.
wxDateTime Then()
{
    return wxDateTime(1, wxDateTime::Jan, 2020, 12, 0, 0);
}

void SetTime(const wxString& path, const wxDateTime& time)
{
    ASSERT_TRUE(wxFileName(path).SetTimes(&time, &time, nullptr)) << path;
}

void SetEveryTime(const wxString& objData)
{
    for (const std::string& name : ListNames(objData))
        SetTime(objData + "/" + wxString::FromUTF8(name), Then());
}

size_t ObjectFileCount(const ObjDataListing& listing)
{
    return size_t(std::count_if(listing.paths.begin(), listing.paths.end(),
                                [](const wxString& path) { return path.Upper().EndsWith(".DAT"); }));
}

struct Starts {
    TempDir game, home;
    wxString ObjData() const { return game.Path() + "/ObjData"; }
    wxString Cache() const { return home.Path() + "/kestrin/objects.cache"; }
    wxString Xml() const { return home.File("objcache.xml"); }
};

// What a start with the cache reads afresh, and what it gives.
struct Read {
    ObjectCatalogue catalogue;
    size_t readAfresh = 0;
    std::vector<wxString> warnings;
};

Read StartWithCache(const Starts& starts)
{
    Read read;
    LogCapture log;
    CatalogueCache cache;
    cache.Load(starts.Cache());
    read.catalogue = ReadListedCatalogue(ReadObjDataListing(starts.game.Path()), &cache);
    read.readAfresh = cache.GetReadCount();
    read.warnings = log.Warnings();
    EXPECT_TRUE(log.Errors().empty());
    return read;
}

Read FreshRead(const Starts& starts)
{
    Read read;
    LogCapture log;
    read.catalogue = ReadListedCatalogue(ReadObjDataListing(starts.game.Path()));
    read.warnings = log.Warnings();
    return read;
}

void Truncate(const wxString& path, size_t size)
{
    Bytes bytes = ReadAll(path);
    bytes.resize(std::min(size, bytes.size()));
    ASSERT_TRUE(WriteAll(path, bytes));
}

void ChangeByte(const wxString& path, size_t at, uint8_t value)
{
    Bytes bytes = ReadAll(path);
    ASSERT_LT(at, bytes.size());
    bytes[at] = value;
    ASSERT_TRUE(WriteAll(path, bytes));
}

}  // namespace

// Two starts with a change between them: the second reads only what changed
// (or everything, when the cache cannot be used), gives the catalogue a fresh
// read gives, says nothing a fresh read does not say, and leaves a cache from
// which a third start reads only what it cannot keep.
TEST(CatalogueCache, EachChangeBetweenTwoStartsGivesTheCatalogueAFreshReadGives)
{
    constexpr size_t All = 1000;  // every object file the listing holds
    struct Case {
        const char* why;
        std::function<void(const Starts&)> change;
        size_t readAgain;  // besides the file that is left out, which is read every time
        size_t readAtThird;
    };
    const Case cases[] = {
        {"nothing changed", [](const Starts&) {}, 0, 0},
        {"a file added",
         [](const Starts& s) { WriteObjectFile(s.ObjData(), ObjectBuilder(C::Cargo, "QXNEW").Description("New")); }, 1,
         0},
        {"a file removed", [](const Starts& s) { wxRemoveFile(s.ObjData() + "/QXWIRES.DAT"); }, 0, 0},
        {"a file touched", [](const Starts& s) { SetTime(s.ObjData() + "/QXTUNNEL.DAT", Then() + wxTimeSpan::Hour()); },
         1, 0},
        {"a file grown, its time kept",
         [](const Starts& s) {
             WriteObjectFile(s.ObjData(), ObjectBuilder(C::Tunnel, "QXTUNNEL").Description("A longer tunnel"));
             SetTime(s.ObjData() + "/QXTUNNEL.DAT", Then());
         },
         1, 0},
        {"a file renamed",
         [](const Starts& s) { wxRenameFile(s.ObjData() + "/QXROAD.DAT", s.ObjData() + "/QXROAD2.DAT"); }, 1, 0},
        {"the cache truncated", [](const Starts& s) { Truncate(s.Cache(), ReadAll(s.Cache()).size() / 2); }, All, 0},
        {"the cache cut to its mark", [](const Starts& s) { Truncate(s.Cache(), 10); }, All, 0},
        {"the cache empty", [](const Starts& s) { Truncate(s.Cache(), 0); }, All, 0},
        {"the cache of another version",
         [](const Starts& s) {
             ChangeByte(s.Cache(), CatalogueCache::VersionOffset, uint8_t(CatalogueCache::Version + 1));
         },
         All, 0},
        {"a byte of a record damaged",
         [](const Starts& s) { ChangeByte(s.Cache(), ReadAll(s.Cache()).size() / 2, 0xA5); }, All, 0},
        {"a file that is no cache", [](const Starts& s) { WriteAll(s.Cache(), Bytes(5000, 'x')); }, All, 0},
        {"a directory in the cache's place",
         [](const Starts& s) {
             wxRemoveFile(s.Cache());
             wxMkdir(s.Cache());
         },
         All, All},
        {"a file in the cache folder's place",
         [](const Starts& s) {
             wxFileName::Rmdir(s.home.File("kestrin"), wxPATH_RMDIR_RECURSIVE);
             WriteAll(s.home.File("kestrin"), {1});
         },
         All, All},
#ifndef _WIN32
        // Read as before, with nothing to write.
        {"the cache and its folder read-only",
         [](const Starts& s) {
             chmod(s.Cache().fn_str(), 0444);
             chmod(s.home.File("kestrin").fn_str(), 0555);
         },
         0, 0},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Starts starts;
        WriteFixture(starts.game.Path());
        SetEveryTime(starts.ObjData());
        {
            LogCapture quiet;
            LoadObjectCatalogue(ReadObjDataListing(starts.game.Path()), starts.Xml(), starts.Cache());
        }
        ASSERT_TRUE(FileExists(starts.Cache()));
        c.change(starts);
        const ObjDataListing listing = ReadObjDataListing(starts.game.Path());
        const size_t all = ObjectFileCount(listing);
        const auto expected = [all](size_t count) { return count == All ? all : count + 1; };

        const Read second = StartWithCache(starts);
        const Read fresh = FreshRead(starts);
        ExpectSameCatalogue(second.catalogue, fresh.catalogue);
        EXPECT_EQ(second.warnings, fresh.warnings);
        EXPECT_EQ(second.readAfresh, expected(c.readAgain));

        // Start-up's own: the same catalogue, and the cache brought up to date.
        ObjectCatalogue started;
        {
            LogCapture log;
            started = LoadObjectCatalogue(listing, starts.Xml(), starts.Cache());
            EXPECT_TRUE(log.Errors().empty());
        }
        ExpectSameCatalogue(started, fresh.catalogue);
        EXPECT_EQ(StartWithCache(starts).readAfresh, expected(c.readAtThird));
        for (const std::string& name : ListNames(starts.home.File("kestrin")))
            EXPECT_EQ(name, "objects.cache");  // no new file left half-way
#ifndef _WIN32
        chmod(starts.home.File("kestrin").fn_str(), 0755);  // for the clean-up
#endif
    }
}

// Pictures are read from the object's file when shown: a kept entry knows it.
TEST(CatalogueCache, KeptEntriesDrawTheirPictures)
{
    Starts starts;
    WriteFixture(starts.game.Path());
    LoadObjectCatalogue(ReadObjDataListing(starts.game.Path()), starts.Xml(), starts.Cache());
    const Read second = StartWithCache(starts);
    EXPECT_EQ(second.readAfresh, 1u);  // the file left out
    const ObjDataFile* tram = second.catalogue.FindObject("OG_TRAM2");
    ASSERT_NE(tram, nullptr);
    const ObjectPicture kept = DrawObjectPicture(*tram);
    const ObjectPicture fresh = DrawObjectPicture(ObjDataFile(RealPath("OG_TRAM2.dat")));
    ASSERT_TRUE(kept.IsOk()) << kept.problem;
    EXPECT_EQ(kept.image.rgba, fresh.image.rgba);
}

// The reader is never trusted: a file cut short anywhere, or with any one
// byte changed, gives no records at all.
TEST(CatalogueCache, EveryCutAndEveryChangedByteIsRefused)
{
    Starts starts;
    WriteFixture(starts.game.Path());
    LoadObjectCatalogue(ReadObjDataListing(starts.game.Path()), starts.Xml(), starts.Cache());
    const Bytes good = ReadAll(starts.Cache());
    CatalogueCache cache;
    ASSERT_TRUE(cache.Parse(good.data(), good.size()));
    EXPECT_EQ(cache.GetRecordCount(), 9u);  // every usable file, the two spellings of one name once

    for (size_t size = 0; size < good.size(); ++size) {
        const Bytes cut(good.begin(), good.begin() + long(size));
        ASSERT_FALSE(cache.Parse(cut.data(), cut.size())) << "cut to " << size << " bytes";
        ASSERT_EQ(cache.GetRecordCount(), 0u);
    }
    for (size_t at = 0; at < good.size(); ++at) {
        Bytes changed = good;
        changed[at] ^= 0x41;
        ASSERT_FALSE(cache.Parse(changed.data(), changed.size())) << "byte " << at << " changed";
    }
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_FALSE(cache.Parse(longer.data(), longer.size()));
}

// Start-up keeps the catalogue in the user's cache folder, not in the
// working directory beside objcache.xml.
TEST(CatalogueCache, TheCacheFolderFollowsTheUsersSettings)
{
#ifdef _WIN32
    EXPECT_TRUE(CatalogueCacheDirectory().EndsWith("\\Kestrin")) << CatalogueCacheDirectory();
#else
    wxString oldHome, oldCacheHome;
    wxGetEnv("HOME", &oldHome);
    const bool hadCacheHome = wxGetEnv("XDG_CACHE_HOME", &oldCacheHome);
    const TempDir home;
    wxSetEnv("HOME", home.Path());
    struct Case {
        const char* why;
        std::optional<wxString> cacheHome;
        wxString expected;
    };
    const Case cases[] = {
        {"XDG_CACHE_HOME set", home.File("caches"), home.File("caches") + "/kestrin"},
        {"XDG_CACHE_HOME not set", std::nullopt, home.File(".cache") + "/kestrin"},
        {"XDG_CACHE_HOME empty", wxString(), home.File(".cache") + "/kestrin"},
        {"XDG_CACHE_HOME relative, which the rules ignore", wxString("caches"), home.File(".cache") + "/kestrin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.cacheHome)
            wxSetEnv("XDG_CACHE_HOME", *c.cacheHome);
        else
            wxUnsetEnv("XDG_CACHE_HOME");
        EXPECT_EQ(CatalogueCacheDirectory(), c.expected);
        EXPECT_EQ(CatalogueCachePath(), c.expected + "/objects.cache");
    }
    wxSetEnv("HOME", oldHome);
    if (hadCacheHome)
        wxSetEnv("XDG_CACHE_HOME", oldCacheHome);
    else
        wxUnsetEnv("XDG_CACHE_HOME");
#endif
}

// Reading on several threads changes nothing but the time it takes: the same
// entries in the same order, the same warnings in the same order, kept alike.
TEST(CatalogueReaders, SeveralThreadsGiveWhatOneGives)
{
    Starts starts;
    WriteFixture(starts.game.Path());
    for (int i = 0; i < 60; ++i) {
        const std::string name = "QXMANY" + std::to_string(i);
        ObjectBuilder object(C::Cargo, name);
        if (i % 7 == 3)
            object.Checksum(uint32_t(i));  // left out, with a warning of its own
        WriteObjectFile(starts.ObjData(), object.Description("Cargo " + std::to_string(i)));
    }
    const ObjDataListing listing = ReadObjDataListing(starts.game.Path());
    Read one, four;
    {
        LogCapture log;
        one.catalogue = ReadListedCatalogue(listing, nullptr, 1);
        one.warnings = log.Warnings();
    }
    CatalogueCache cache;
    {
        LogCapture log;
        four.catalogue = ReadListedCatalogue(listing, &cache, 4);
        four.warnings = log.Warnings();
    }
    ExpectSameCatalogue(four.catalogue, one.catalogue);
    EXPECT_EQ(four.warnings, one.warnings);
    EXPECT_EQ(one.warnings.size(), 10u);  // the fixture's one and nine of these
    EXPECT_EQ(cache.GetReadCount(), ObjectFileCount(listing));

    // The cache of that read keeps every usable file.
    const std::vector<uint8_t> bytes = cache.Serialize(four.catalogue);
    CatalogueCache kept;
    ASSERT_TRUE(kept.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(kept.GetRecordCount(), 9u + 60u - 9u);
}
