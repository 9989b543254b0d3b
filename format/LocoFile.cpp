/*
 * Feeds a run to the virtual one-byte AddToChecksum, so its override sees runs too.
 */
#include "format/LocoFile.h"

bool LocoFile::Save(const wxString&)
{
    return true;
}

void LocoFile::AddToChecksum(uint8_t)
{
}

void LocoFile::AddToChecksum(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        AddToChecksum(data[i]);
}
