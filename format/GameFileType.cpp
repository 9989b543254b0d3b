/*
 * Turns a file type's number into its name; Names follows the order of GameFileType.
 */
#include "format/GameFileType.h"

namespace {

const char* const Names[] = {"saved game", "scenario", "objects", "landscape"};

}  // namespace

wxString GameFileTypeName(unsigned type)
{
    return type < sizeof Names / sizeof Names[0] ? wxString(Names[type]) : wxString();
}
