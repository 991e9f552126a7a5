#pragma once

#include <string_view>

// text without the blanks around it: the spaces that pad DICOM's text values to an even length
// and that writers put around them.
inline std::string_view WithoutBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}
