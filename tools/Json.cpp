#include "tools/Json.h"

namespace {

bool HoldsContainers(const Json& value)
{
    for (const Json& member : value)
        if (member.is_structured())
            return true;
    return false;
}

// Text the library would produce never holds invalid UTF-8, but a name that
// did would better show a replacement character than end the program.
std::string Scalar(const Json& value)
{
    return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

void Write(const Json& value, int levels, size_t indent, std::string& out)
{
    if (!value.is_structured()) {
        out += Scalar(value);
        return;
    }
    const bool lines = levels > 0 && HoldsContainers(value);
    const std::string inner = lines ? "\n" + std::string(indent + 2, ' ') : std::string();
    out += value.is_object() ? '{' : '[';
    for (auto member = value.begin(); member != value.end(); ++member) {
        out += member == value.begin() ? inner : (lines ? "," + inner : std::string(", "));
        if (value.is_object())
            out += Scalar(member.key()) + ": ";
        Write(*member, levels - 1, indent + 2, out);
    }
    if (lines)
        out += "\n" + std::string(indent, ' ');
    out += value.is_object() ? '}' : ']';
}

}  // namespace

wxString JsonText(const Json& value, int levels)
{
    std::string out;
    Write(value, levels, 0, out);
    return wxString::FromUTF8(out + "\n");
}
