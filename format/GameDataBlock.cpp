#include "format/GameDataBlock.h"

#include "format/ByteReader.h"

GameDataBlock::GameDataBlock(wxInputStream& in, ObjDataListBlock* objectTable) : Block(in), m_objectTable(objectTable)
{
    if (!IsOk())
        return;
    if (m_data.size() < GameState::FixFlagsOffset + 2) {
        m_problem = wxString::Format("it holds %zu bytes, too few to tell its layout", m_data.size());
        return;
    }
    m_layout = &GameState::LayoutFor(GetU16LE(m_data.data() + GameState::FixFlagsOffset));
    if (m_data.size() < m_layout->size)
        m_problem = wxString::Format("it holds %zu bytes, fewer than the %zu of its %s layout",
                                     m_data.size(), m_layout->size, m_layout->name);
}
