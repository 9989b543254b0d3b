// kestrin-demo DIR: makes DIR look like an installed copy of the game for
// people who have none: DIR/ObjData with object data files (freely licensed
// real ones and generated ones) and DIR/Saves/DEMO.SV5, a saved game that
// uses some of them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "format/Header2Block.h"
#include "objects/ObjectClass.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

constexpr unsigned PreviewWidth = 250;
constexpr unsigned PreviewHeight = 200;

bool WriteFile(const wxString& path, const Bytes& bytes)
{
    std::ofstream out(std::string(path.utf8_str()), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

Bytes ReadFile(const wxString& path)
{
    std::ifstream in(std::string(path.utf8_str()), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Objects made here, so the demo has vehicles, cargo and scenery of its own.
std::vector<ObjectBuilder> GeneratedObjects()
{
    return {
        ObjectBuilder(8, "KSGRAIN").Description("Grain"),
        ObjectBuilder(8, "KSMAIL").Description("Mail"),
        ObjectBuilder(23, "KSSTEAM1").Description("Kestrin Class 1 Steam Engine").Uses({{17, "OGTRACKS"}}),
        ObjectBuilder(23, "KSSTEAM2").Description("Kestrin Class 2 Tank Engine").Uses({{17, "OGTRACKS"}}),
        ObjectBuilder(23, "KSWAGON").Description("Kestrin Goods Wagon").Uses({{17, "OGTRACKS"}}),
        ObjectBuilder(23, "KSCOACH").Description("Kestrin Coach").Uses({{17, "OGTRACKS"}}),
        ObjectBuilder(9, "KSWALL").Description("Stone Wall"),
        ObjectBuilder(13, "KSTUNNEL").Description("Brick Tunnel"),
        ObjectBuilder(31, "KSREGION").Description("Kestrin Downs").Uses({}),
    };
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

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    if (argc != 2) {
        std::fprintf(stderr, "Usage: kestrin-demo DIR\nMakes DIR a demo game directory: DIR/ObjData and DIR/Saves/DEMO.SV5.\n");
        return 1;
    }
    const wxString game = wxFileName::DirName(wxString::FromUTF8(argv[1])).GetPath();
    const wxString objData = game + "/ObjData";
    const wxString saves = game + "/Saves";
    if (!wxFileName::Mkdir(objData, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)
        || !wxFileName::Mkdir(saves, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        std::fprintf(stderr, "kestrin-demo: cannot make the directories in %s\n", argv[1]);
        return 2;
    }

    // Every object's 16-byte header, for the saved game's object table.
    std::vector<Bytes> headers;
    const wxString realData = RealDataDir();
    wxDir dir(realData);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_FILES); more; more = dir.GetNext(&name)) {
        const Bytes bytes = ReadFile(realData + "/" + name);
        // The licence travels with the files it covers.
        if (!WriteFile(objData + "/" + name, bytes)) {
            std::fprintf(stderr, "kestrin-demo: cannot write %s\n", static_cast<const char*>(name.utf8_str()));
            return 2;
        }
        if (name.Lower().EndsWith(".dat") && bytes.size() >= ObjectHeaderSize)
            headers.emplace_back(bytes.begin(), bytes.begin() + ObjectHeaderSize);
    }
    for (const ObjectBuilder& object : GeneratedObjects()) {
        WriteObjectFile(objData, object);
        headers.push_back(object.Header());
    }

    // The saved game uses every object but the last of each class, so that
    // the object pages have something to add as well as something to remove.
    std::map<int, std::vector<Bytes>> byClass;
    for (const Bytes& header : headers)
        if (IsObjectClass(HeaderClass(header.data())))
            byClass[HeaderClass(header.data())].push_back(header);
    SaveBuilder save;
    save.Preview(DemoPreview())
        .DetailsText(Header2Block::CompanyOffset, "Kestrin Railways")
        .DetailsText(Header2Block::OwnerOffset, "Ada Moorcroft")
        .DetailsDate(48286)  // 14 March 1932
        .DetailsText(Header2Block::ScenarioOffset, "Kestrin Valley")
        .Challenge(42);
    for (const auto& [objectClass, classHeaders] : byClass) {
        const size_t used = classHeaders.size() > 1 ? classHeaders.size() - 1 : 1;
        for (size_t i = 0; i < used && int(i) < ObjectClassCapacity(objectClass); ++i)
            save.Slot(size_t(ObjectClassFirstSlot(objectClass)) + i, classHeaders[i]);
    }
    // Four companies in the game, three with some of the vehicles and one
    // without any yet; the rest unused.
    const size_t inSave = byClass[VehicleClass].size() > 1 ? byClass[VehicleClass].size() - 1 : 1;
    const size_t vehicles = std::min(inSave, size_t(8));
    const uint8_t allVehicles = uint8_t((1u << vehicles) - 1);
    save.CompanyName(0, 0, "Kestrin Railways").CompanyFlags(0, {allVehicles})
        .CompanyName(1, 1, "Ridgeway Transport").CompanyFlags(1, {uint8_t(allVehicles & 0x05)})
        .CompanyName(2, 2, "Harbour Haulage").CompanyFlags(2, {uint8_t(allVehicles & 0x02)})
        .CompanyName(3, 3, "Moorland Motors");
    // A small world on the map: ground, a line of track and a train of the
    // Class 1 engine, so some objects are in use and cannot be taken away.
    save.MapLoaded(true);
    Bytes tiles;
    for (int i = 0; i < 64; ++i)
        Append(tiles, {0x00, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0x00});  // ground 0
    for (int i = 0; i < 12; ++i)
        Append(tiles, {0x04, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0x00});  // track 0
    save.TileBytes(tiles);
    const std::vector<Bytes>& vehicleHeaders = byClass[VehicleClass];
    for (size_t id = 0; id < vehicleHeaders.size(); ++id)
        if (std::equal(vehicleHeaders[id].begin() + HeaderNameOffset, vehicleHeaders[id].begin() + HeaderNameOffset + 8,
                       "KSSTEAM1")) {
            save.Entity(0, 0, 4, uint16_t(id)).Entity(1, 0, 5, uint16_t(id));
        }
    if (!WriteFile(saves + "/DEMO.SV5", save.Build())) {
        std::fprintf(stderr, "kestrin-demo: cannot write %s/DEMO.SV5\n", static_cast<const char*>(saves.utf8_str()));
        return 2;
    }
    std::printf("%s\n", static_cast<const char*>(game.utf8_str()));
    return 0;
}
