#pragma once

#include <functional>
#include <map>

#include <wx/string.h>

#include "objects/VehicleKind.h"

// Which objects of a class the "ObjData" page lists, besides its text filter.
enum class ShowObjects { All, Ticked, NotTicked, Locked, NotInGameDirectory, Packed };
constexpr int ShowObjectsCount = 6;
// "All", "Ticked", ..., "In the saved game (packed)": the "Show" choice's lines.
wxString ShowObjectsLabel(ShowObjects show);

// The filters of the "ObjData" pages. The kind and the years narrow the
// vehicles only; the other classes have neither.
struct ObjectFilter {
    ShowObjects show = ShowObjects::All;
    VehicleKind kind = VehicleKind::Unknown;  // Unknown: every kind
    int designedFrom = 0;  // 0: no bound
    int designedTo = 0;

    // Whether anything is left out of a class of objectClass.
    bool Narrows(int objectClass) const;
    bool operator==(const ObjectFilter& other) const
    {
        return show == other.show && kind == other.kind && designedFrom == other.designedFrom
               && designedTo == other.designedTo;
    }
    bool operator!=(const ObjectFilter& other) const { return !(*this == other); }
};

// The one filter that every "ObjData" page of the program shows, so that it
// stays when the player switches classes or windows: a page that changes it
// tells the others, which list their class again.
class SharedObjectFilter {
public:
    const ObjectFilter& Get() const { return m_filter; }
    // Tells every listener but the one that set it; nothing when unchanged.
    void Set(const ObjectFilter& filter, const void* setBy = nullptr);

    // The listener is called after every change; key names it for Forget.
    void Listen(const void* key, std::function<void()> listener) { m_listeners[key] = std::move(listener); }
    void Forget(const void* key) { m_listeners.erase(key); }

private:
    ObjectFilter m_filter;
    std::map<const void*, std::function<void()>> m_listeners;
};
