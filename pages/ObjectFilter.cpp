/*
 * Names the filter's states, tells whether a filter leaves anything out of a class, and passes a
 * changed shared filter on to its listeners.
 */
#include "pages/ObjectFilter.h"

#include <vector>

#include "objects/ObjectClass.h"

wxString ShowObjectsLabel(ShowObjects show)
{
    switch (show) {
    case ShowObjects::All:
        break;
    case ShowObjects::Ticked:
        return "Ticked";
    case ShowObjects::NotTicked:
        return "Not ticked";
    case ShowObjects::Locked:
        return "Locked";
    case ShowObjects::NotInGameDirectory:
        return "Not in the game directory";
    case ShowObjects::Packed:
        return "In the saved game (packed)";
    }
    return "All";
}

bool ObjectFilter::Narrows(int objectClass) const
{
    if (show != ShowObjects::All)
        return true;
    // A kind or year bound stays set while another class is shown: designedFrom 1950 narrows
    // vehicles but no other class.
    return objectClass == VehicleClass && (kind != VehicleKind::Unknown || designedFrom > 0 || designedTo > 0);
}

void SharedObjectFilter::Set(const ObjectFilter& filter, const void* setBy)
{
    if (filter == m_filter)
        return;
    // Stored before the calls, so a listener that asks Get sees the new filter.
    m_filter = filter;
    // A listener may forget itself or another while it runs: the keys are taken first.
    std::vector<const void*> keys;
    for (const auto& listener : m_listeners)
        keys.push_back(listener.first);
    for (const void* key : keys) {
        // Looked up afresh each time: a key forgotten meanwhile is skipped.
        const auto found = m_listeners.find(key);
        if (key != setBy && found != m_listeners.end())
            found->second();
    }
}
