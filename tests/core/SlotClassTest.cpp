// A slot's object header is rewritten from the game directory only by a file
// of the class whose range the slot lies in.
#include <gtest/gtest.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

Bytes SlotBytes(const SaveGameFile& file, size_t slot)
{
    const auto& data = file.GetObjDataList()->GetData();
    return Bytes(data.begin() + long(slot * 16), data.begin() + long(slot * 16 + 16));
}

}  // namespace

// ObjData holds COAL.DAT, a cargo; the saved game's vehicle slot holds an
// object named COAL that the directory lacks. Saving must not turn the
// vehicle slot into the cargo.
TEST(SlotClass, AFileOfAnotherClassUnderTheSlotsNameLeavesTheSlotAsRead)
{
    TempDir game, saves;
    WriteObjDataDir(game.Path(),
                    {ObjectBuilder(C::Cargo, "COAL").Description("Coal"), ObjectBuilder(C::Vehicle, "BUS")});
    const ObjectCatalogue catalogue = ReadCatalogueOf(game.Path());
    const size_t vehicleSlot = size_t(ObjectClassFirstSlot(C::Vehicle));
    const Bytes asRead = ObjectHeaderBytes(0x80 | C::Vehicle, "COAL", 0x12345678);
    const wxString path = SaveBuilder().Slot(vehicleSlot, asRead).Write(saves);

    SaveGameFile file(path, catalogue);
    ASSERT_TRUE(file.IsOk());
    LogCapture log;
    ASSERT_TRUE(file.Save(path));

    SaveGameFile saved(path, catalogue);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(SlotBytes(saved, vehicleSlot), asRead);
    EXPECT_EQ(saved.GetObjDataList()->GetSlotClass(vehicleSlot), C::Vehicle);
    EXPECT_EQ(log.Warnings(), std::vector<wxString>{wxString::Format(
                                  "Slot %zu keeps its object header as read: the game directory's COAL is an object "
                                  "of the Cargo types, which the slot's range does not hold.",
                                  vehicleSlot)});
}
