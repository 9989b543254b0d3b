// A selection list's bytes: refused whole, or read into objects and line
// problems; what was read, written again and read back, is the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TrapWarnings.h"
#include "format/SelectionList.h"

namespace {

// Compares class, name bytes, file name and description in order. The line number is left out, as
// skipped lines and comments in the input shift it.
bool SameItems(const Selection& a, const Selection& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].objectClass != b[i].objectClass || a[i].nameBytes != b[i].nameBytes || a[i].fileName != b[i].fileName
            || a[i].description != b[i].description)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeTrappingWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SelectionListRead read = ParseSelectionList(reinterpret_cast<const char*>(data), size);
    if (!read.problem.empty() && (!read.items.empty() || !read.lineProblems.empty()))
        __builtin_trap();
    for (const SelectionItem& item : read.items)
        if (!IsObjectClass(item.objectClass) || item.line < 2)
            __builtin_trap();
    // A refused list goes through here too: its items are empty, and an empty list must also be
    // written in a form that reads back without a problem.
    const std::string written = FormatSelectionList(read.items);
    const SelectionListRead again = ParseSelectionList(written.data(), written.size());
    if (!again.problem.empty() || !again.lineProblems.empty() || !SameItems(read.items, again.items))
        __builtin_trap();
    return 0;
}
