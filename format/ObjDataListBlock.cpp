#include "format/ObjDataListBlock.h"

ObjDataListBlock::ObjDataListBlock(wxInputStream& in) : Block(in)
{
    if (IsOk() && m_data.size() < MinimumSize)
        m_problem = wxString::Format("it holds %zu bytes, fewer than the %zu of its first %zu slots",
                                     m_data.size(), MinimumSize, MinimumSlots);
}
