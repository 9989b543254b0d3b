#pragma once

#include <string>

#include <nlohmann/json.hpp>
#include <wx/arrstr.h>
#include <wx/string.h>

// The tool's JSON values: members stay in the order they are set.
using Json = nlohmann::ordered_json;

// wxStrings go into JSON as UTF-8, whatever the locale.
namespace nlohmann {
template <>
struct adl_serializer<wxString> {
    template <typename BasicJson>
    static void to_json(BasicJson& json, const wxString& text)
    {
        json = std::string(text.utf8_str());
    }
};
template <>
struct adl_serializer<wxArrayString> {
    template <typename BasicJson>
    static void to_json(BasicJson& json, const wxArrayString& texts)
    {
        json = BasicJson::array();
        for (const wxString& text : texts)
            json.push_back(text);
    }
};
}  // namespace nlohmann

// The text of a JSON value, ending in a line end: a container that holds
// containers stands one member to a line down to `levels` levels, anything
// else on one line with ", " and ": " between; strings in ASCII, everything
// else escaped.
wxString JsonText(const Json& value, int levels = 1);
