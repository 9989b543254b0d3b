#include "support/DemoGame.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>

#include "format/ChunkCodec.h"
#include "format/Header2Block.h"
#include "objects/ObjectClass.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

constexpr unsigned PreviewWidth = 250;
constexpr unsigned PreviewHeight = 200;
constexpr size_t RoadFlagsOffset = 0x12;
constexpr uint16_t AnyRoadType = 0x0008;  // and not one-way: the generic road the game asks for
constexpr size_t Companies = 4;

// Objects made here, so the demo has vehicles, cargo and scenery of its own,
// and one object of each class that the game cannot start without. They
// carry no images: their pictures say so.
std::vector<ObjectBuilder> GeneratedObjects()
{
    const std::vector<Dependency> onTrack = {{C::Track, "KSTRACK"}};
    const std::vector<Dependency> tunnel = {{C::Tunnel, "OGTUNNE1"}};  // OG_TUNNEL1
    return {
        ObjectBuilder(C::Interface, "KSINTERF").Description("Kestrin Interface"),
        ObjectBuilder(C::Currency, "KSPOUND").Description("Pounds Sterling"),
        ObjectBuilder(C::TownNames, "KSTOWNS").Description("Kestrin Town Names"),
        ObjectBuilder(C::Cargo, "KSGRAIN").Description("Grain"),
        ObjectBuilder(C::Cargo, "KSMAIL").Description("Mail"),
        ObjectBuilder(C::Fence, "KSWALL").Description("Stone Wall"),
        ObjectBuilder(C::Crossing, "KSCROSS").Description("Level Crossing"),
        ObjectBuilder(C::Tunnel, "KSTUNNEL").Description("Brick Tunnel"),
        ObjectBuilder(C::Track, "KSTRACK").Description("Kestrin Standard Track").Uses(tunnel),
        ObjectBuilder(C::Road, "KSROAD").Description("Country Road").Word(RoadFlagsOffset, AnyRoadType).Uses(tunnel),
        ObjectBuilder(C::Vehicle, "KSSTEAM1").Description("Kestrin Class 1 Steam Engine").Uses(onTrack),
        ObjectBuilder(C::Vehicle, "KSSTEAM2").Description("Kestrin Class 2 Tank Engine").Uses(onTrack),
        ObjectBuilder(C::Vehicle, "KSWAGON").Description("Kestrin Goods Wagon").Uses(onTrack),
        ObjectBuilder(C::Vehicle, "KSCOACH").Description("Kestrin Coach").Uses(onTrack),
        ObjectBuilder(C::Snow, "KSSNOW").Description("Snow"),
        ObjectBuilder(C::Climate, "KSCLIMAT").Description("Temperate Climate"),
        ObjectBuilder(C::HillShapes, "KSHILLS").Description("Rolling Hills"),
        ObjectBuilder(C::Building, "KSHOUSE").Description("Cottage").Uses({}),
        ObjectBuilder(C::Scaffolding, "KSSCAFF").Description("Scaffolding"),
        ObjectBuilder(C::Industry, "KSFARM").Description("Grain Farm").Uses({{C::Cargo, "KSGRAIN"}}),
        ObjectBuilder(C::Region, "KSREGION").Description("Kestrin Downs").Uses({}),
        // The companies' owners; one more than the companies in play.
        ObjectBuilder(C::Competitor, "KSADA").Description("Ada Moorcroft"),
        ObjectBuilder(C::Competitor, "KSTOM").Description("Tom Ridgeway"),
        ObjectBuilder(C::Competitor, "KSHESTER").Description("Hester Vane"),
        ObjectBuilder(C::Competitor, "KSOWEN").Description("Owen Moss"),
        ObjectBuilder(C::Competitor, "KSIRIS").Description("Iris Kettle"),
    };
}

// Real objects that require objects of the game's own (a track its bridges,
// a vehicle its sounds) that the demo cannot have: the game would load them
// with those references empty, so the saved game leaves them out. They stay
// in ObjData for their pictures, and a tick on one says what it lacks.
// The real object that the demo's save brings packed, and ObjData lacks.
constexpr char BroughtObject[] = "OG_FENCE1";

bool NeedsWhatTheDemoLacks(const wxString& fileName)
{
    static const char* const names[] = {"OG_TRACKST", "OG_ROADRGH", "OG_PCAR1", "OG_TRAM2", "OG_HGE44"};
    const wxString name = wxFileName(fileName).GetName().Upper();
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// The preview: sky, hills, a railway and a red engine under a plume of smoke,
// in the game's palette.
Bytes DemoPreview()
{
    Bytes pixels(size_t(PreviewWidth) * PreviewHeight);
    auto put = [&](int x, int y, uint8_t index) {
        if (x >= 0 && y >= 0 && unsigned(x) < PreviewWidth && unsigned(y) < PreviewHeight)
            pixels[size_t(y) * PreviewWidth + size_t(x)] = index;
    };
    auto box = [&](int x0, int y0, int x1, int y1, uint8_t index) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                put(x, y, index);
    };
    for (int y = 0; y < int(PreviewHeight); ++y)
        for (int x = 0; x < int(PreviewWidth); ++x) {
            const int hill = 110 + int(18 * std::sin(x / 23.0) + 9 * std::sin(x / 7.0 + 1));
            uint8_t index = uint8_t(141 - y / 22);  // sky, lighter towards the horizon
            if (y >= hill)
                index = uint8_t(96 + std::min(9, (y - hill) / 6));  // grass
            if (y >= 150)
                index = uint8_t(84 + (x + y) % 3);  // meadow
            put(x, y, index);
        }
    box(0, 160, 249, 163, 17);  // ballast
    box(0, 158, 249, 158, 12);  // rail
    for (int x = 2; x < 250; x += 8)
        box(x, 159, x + 3, 160, 216);  // sleepers
    box(70, 120, 94, 150, 170);   // cab
    box(73, 124, 89, 134, 54);    // window
    box(66, 117, 98, 119, 10);    // roof
    box(94, 130, 160, 150, 172);  // boiler
    box(140, 112, 148, 130, 10);  // chimney
    box(115, 124, 123, 130, 13);  // dome
    box(160, 138, 166, 152, 10);  // buffer beam
    for (int cx : {85, 112, 139})
        for (int y = -9; y <= 9; ++y)
            for (int x = -9; x <= 9; ++x)
                if (x * x + y * y <= 81)
                    put(cx + x, 150 + y, x * x + y * y <= 9 ? uint8_t(16) : uint8_t(12));
    for (int i = 0; i < 12; ++i)  // smoke
        for (int y = -4 - i / 3; y <= 4 + i / 3; ++y)
            for (int x = -4 - i / 3; x <= 4 + i / 3; ++x)
                if (x * x + y * y <= (4 + i / 3) * (4 + i / 3))
                    put(150 + i * 7 + x, 104 - i * 6 + y, uint8_t(i < 6 ? 21 : 20));
    return pixels;
}

}  // namespace

wxString WriteDemoGame(const wxString& gameDir)
{
    const wxString objData = gameDir + "/ObjData";
    const wxString saves = gameDir + "/Saves";
    if (!wxFileName::Mkdir(objData, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)
        || !wxFileName::Mkdir(saves, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return "cannot make the directories in " + gameDir;

    // The 16-byte header of every object the saved game may carry, real ones
    // in file name order, then the generated ones.
    std::vector<std::pair<wxString, Bytes>> realFiles;
    const wxString realData = RealDataDir();
    wxDir dir(realData);
    wxString name;
    Bytes brought;  // the community object the save brings packed and ObjData lacks
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_FILES); more; more = dir.GetNext(&name)) {
        Bytes bytes = ReadAll(realData + "/" + name);
        // The licence travels with the files it covers.
        if (wxFileName(name).GetName().Upper() == BroughtObject)
            brought = bytes;
        else if (!WriteAll(objData + "/" + name, bytes))
            return "cannot write " + name;
        if (name.Lower().EndsWith(".dat") && bytes.size() >= ObjectHeaderSize)
            realFiles.emplace_back(name, std::move(bytes));
    }
    std::sort(realFiles.begin(), realFiles.end(),
              [](const auto& a, const auto& b) { return a.first.CmpNoCase(b.first) < 0; });
    std::vector<Bytes> headers;
    for (const auto& [file, bytes] : realFiles)
        if (!NeedsWhatTheDemoLacks(file))
            headers.emplace_back(bytes.begin(), bytes.begin() + ObjectHeaderSize);
    try {
        for (const ObjectBuilder& object : GeneratedObjects()) {
            WriteObjectFile(objData, object);
            headers.push_back(object.Header());
        }
    } catch (const std::runtime_error& e) {
        return wxString::FromUTF8(e.what());
    }

    // The saved game uses every object but the last of each class, so that
    // the object pages have something to add as well as something to remove.
    std::map<int, std::vector<Bytes>> byClass;
    for (const Bytes& header : headers)
        if (IsObjectClass(HeaderClass(header.data())))
            byClass[HeaderClass(header.data())].push_back(header);
    for (auto& [objectClass, classHeaders] : byClass) {
        const size_t used = classHeaders.size() > 1 ? classHeaders.size() - 1 : 1;
        classHeaders.resize(std::min(used, size_t(ObjectClassCapacity(objectClass))));
    }
    // An object's id: its place among the carried objects of its class.
    auto idOf = [&byClass](int objectClass, const char* headerName) {
        const Bytes wanted = ObjectRef(objectClass, headerName);
        const std::vector<Bytes>& carried = byClass[objectClass];
        for (size_t id = 0; id < carried.size(); ++id)
            if (std::equal(carried[id].begin() + HeaderNameOffset, carried[id].begin() + HeaderNameOffset + HeaderNameSize,
                           wanted.begin() + HeaderNameOffset))
                return uint8_t(id);
        throw std::logic_error(std::string("the demo does not carry ") + headerName);
    };

    SaveBuilder save;
    save.Preview(DemoPreview())
        .DetailsText(Header2Block::CompanyOffset, "Kestrin Railways")
        .DetailsText(Header2Block::OwnerOffset, "Ada Moorcroft")
        .DetailsDate(48286)  // 14 March 1932
        .DetailsText(Header2Block::ScenarioOffset, "Kestrin Valley")
        .Challenge(42);
    for (const auto& [objectClass, carried] : byClass)
        for (size_t i = 0; i < carried.size(); ++i)
            save.Slot(size_t(ObjectClassFirstSlot(objectClass)) + i, carried[i]);
    // Four companies in the game, each with an owner of its own, three with
    // some of the vehicles and one without any yet; the rest unused.
    const size_t vehicles = std::min(byClass[VehicleClass].size(), size_t(8));
    const uint8_t allVehicles = uint8_t((1u << vehicles) - 1);
    save.CompanyName(0, 0, "Kestrin Railways").CompanyFlags(0, {allVehicles})
        .CompanyName(1, 1, "Ridgeway Transport").CompanyFlags(1, {uint8_t(allVehicles & 0x05)})
        .CompanyName(2, 2, "Harbour Haulage").CompanyFlags(2, {uint8_t(allVehicles & 0x02)})
        .CompanyName(3, 3, "Moorland Motors");
    const char* const owners[Companies] = {"KSADA", "KSTOM", "KSHESTER", "KSOWEN"};
    for (size_t company = 0; company < Companies; ++company)
        save.CompanyObject(company, idOf(C::Competitor, owners[company]));
    // A small world on the map: ground, a line of track and a train of the
    // Class 1 engine, so some objects are in use and cannot be taken away.
    // The fence travels inside the save, as objects do between players.
    Bytes fenceData;
    if (brought.size() < ObjectHeaderSize + ChunkHeaderSize
        || !DecodePayload(CompressionType(brought[ObjectHeaderSize]), brought.data() + ObjectHeaderSize + ChunkHeaderSize,
                          brought.size() - ObjectHeaderSize - ChunkHeaderSize, fenceData)
                .empty())
        return wxString("cannot read ") + BroughtObject;
    save.AddPackedObject(Bytes(brought.begin(), brought.begin() + ObjectHeaderSize), fenceData);
    save.MapLoaded(true);
    Bytes tiles;
    for (int i = 0; i < 64; ++i)
        Append(tiles, {0x00, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0x00});  // ground 0
    const uint8_t track = uint8_t(idOf(C::Track, "KSTRACK") << 4);
    for (int i = 0; i < 12; ++i)
        Append(tiles, {0x04, 0x00, 0x10, 0x10, 0x00, track, 0x00, 0x00});
    save.TileBytes(tiles);
    const uint8_t engine = idOf(C::Vehicle, "KSSTEAM1");
    save.Entity(0, 0, 4, engine).Entity(1, 0, 5, engine);
    if (!WriteAll(saves + "/DEMO.SV5", save.Build()))
        return "cannot write " + saves + "/DEMO.SV5";
    return wxString();
}
