// Selecting "Companies" with a full vehicle class (224 vehicles, every slot
// of the class taken): the vehicle list refilled and checked for the company
// shown, laid out and painted; and switching to another company. Baselines in
// the same run: the same items appended one by one, each laid out on its own
// (the refill without a batch), and the floor of 224 bare check boxes.
// Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" ./CompanyPageBench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/notebook.h>

#include "GuiBench.h"
#include "RatioReporter.h"
#include "format/GameDataBlock.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "pages/CompanyListPage.h"
#include "pages/CompanyPage.h"
#include "pages/CompanyVehiclePage.h"
#include "pages/LocoCheckListBox.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

constexpr int Vehicles = int(CompanyRecord::VehicleSlots);

std::string VehicleName(int i)
{
    char name[9];
    std::snprintf(name, sizeof name, "VEH%05d", i);
    return name;
}

// A game directory with the vehicles and a saved game that carries them all;
// company c flags every vehicle whose number leaves c at division by 3.
struct Game {
    Game()
    {
        std::vector<ObjectBuilder> objects;
        for (int i = 0; i < Vehicles; ++i)
            objects.push_back(ObjectBuilder(VehicleClass, VehicleName(i))
                                  .Description("Passenger carriage number " + std::to_string(i) + " of the line"));
        WriteObjDataDir(dir.Path(), objects);
        catalogue = ReadCatalogueOf(dir.Path());
        SaveBuilder save;
        for (int i = 0; i < Vehicles; ++i)
            save.Slot(size_t(ObjectClassFirstSlot(VehicleClass) + i), objects[size_t(i)].Header());
        for (size_t c = 0; c < 3; ++c) {
            Bytes flags(GameState::VehicleFlagsSize, 0);
            for (int i = int(c); i < Vehicles; i += 3)
                flags[size_t(i / 8)] = uint8_t(flags[size_t(i / 8)] | 1u << (i % 8));
            save.CompanyFlags(c, flags);
        }
        file = std::make_unique<SaveGameFile>(save.Write(dir), catalogue);
    }
    TempDir dir;
    ObjectCatalogue catalogue;
    std::unique_ptr<SaveGameFile> file;
};
Game* game = nullptr;

// A shown frame holding one page.
struct Stage : BenchStage {
    Stage() : BenchStage("Company page bench", wxSize(900, 800)) {}
};

// The Companies page with the "Vehicles" page of company 0 in view.
struct CompaniesStage : Stage {
    CompaniesStage()
    {
        page = new CompanyListPage(Frame(), *game->file);
        page->GetCompanyPage()->GetNotebook()->SetSelection(1);
        list = page->GetCompanyPage()->GetVehiclePage()->GetVehicleList();
        Show(page, list);
    }
    CompanyListPage* page;
    LocoCheckListBox* list;
};

void BM_RefreshVehicles(benchmark::State& state)
{
    CompaniesStage stage;
    for (auto _ : state) {
        stage.page->RefreshVehicles();
        stage.WaitPainted();
    }
}

// The same items, each Append laid out on its own, checked as SetCompany does.
void BM_RefillWithoutBatch(benchmark::State& state)
{
    CompaniesStage stage;
    const ObjectCatalogue& catalogue = game->catalogue;
    const CompanyRecord& company = game->file->GetGameData()->GetCompany(0);
    for (auto _ : state) {
        stage.list->Clear();
        for (const wxString& name : game->file->GetObjDataList()->GetSelected(VehicleClass)) {
            const ObjDataFile* entry = catalogue.FindObjectNoCase(name);
            stage.list->Append(entry->GetDescription(), const_cast<ObjDataFile*>(entry), false);
        }
        for (int i = 0; i < stage.list->GetCount(); ++i)
            stage.list->Check(i, company.HasVehicle(static_cast<ObjDataFile*>(stage.list->GetClientData(i))->GetName()));
        stage.WaitPainted();
    }
}

// The control alone: the same labels and checks as one batch of Appends.
void BM_CheckListRefill(benchmark::State& state)
{
    CompaniesStage stage;
    wxArrayString labels;
    std::vector<bool> checks;
    for (int i = 0; i < stage.list->GetCount(); ++i) {
        labels.Add(stage.list->GetString(i));
        checks.push_back(stage.list->IsChecked(i));
    }
    for (auto _ : state) {
        {
            CheckListBatch batch(stage.list);
            stage.list->Clear();
            for (size_t i = 0; i < labels.size(); ++i)
                stage.list->Append(labels[i], nullptr, checks[i]);
        }
        stage.WaitPainted();
    }
}

void BM_SwitchCompany(benchmark::State& state)
{
    CompaniesStage stage;
    size_t c = 0;
    for (auto _ : state) {
        c = (c + 1) % 3;
        stage.page->GetCompanyPage()->SetCompany(c);
        stage.WaitPainted();
    }
}

// The floor: as many bare check boxes with the same labels.
void BM_BareCheckBoxes(benchmark::State& state)
{
    Stage stage;
    wxScrolledWindow* window = MakeBareBoxes(stage.Frame());
    stage.Show(window, window);
    std::vector<wxString> labels;
    for (const wxString& name : game->file->GetObjDataList()->GetSelected(VehicleClass))
        labels.push_back(game->catalogue.FindObjectNoCase(name)->GetDescription());
    for (auto _ : state) {
        FillBareBoxes(window, labels);
        stage.WaitPainted();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const GuiBenchApp app(argc, argv, "CompanyPageBench");
    if (!app.Ok())
        return 1;
    int result = 0;
    {
        Game built;
        game = &built;
        if (!built.file->IsOk() || built.file->GetObjDataList()->GetSelected(VehicleClass).size() != Vehicles) {
            std::fprintf(stderr, "CompanyPageBench: the saved game was not built as meant\n");
            result = 1;
        } else {
            const auto add = [](const char* name, void (*function)(benchmark::State&)) {
                benchmark::RegisterBenchmark(name, function)->Iterations(10)->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            };
            add("Bare/Show", BM_BareCheckBoxes);
            add("CheckList/Refill", BM_CheckListRefill);
            add("Companies/RefreshVehicles", BM_RefreshVehicles);
            add("Companies/RefillWithoutBatch", BM_RefillWithoutBatch);
            add("Companies/SwitchCompany", BM_SwitchCompany);
            RatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            std::printf("\n%d vehicles, wall clock and CPU time as multiples of a baseline:\n", Vehicles);
            const auto ratios = [&reporter](const std::string& subject, const std::string& base) {
                const std::string suffix = "/iterations:10/real_time";
                reporter.PrintRatios(subject + suffix, base + suffix);
            };
            ratios("CheckList/Refill", "Bare/Show");
            ratios("Companies/RefreshVehicles", "Bare/Show");
            ratios("Companies/RefreshVehicles", "CheckList/Refill");
            ratios("Companies/RefillWithoutBatch", "Companies/RefreshVehicles");
            ratios("Companies/SwitchCompany", "Bare/Show");
        }
        game = nullptr;
    }
    return result;
}
