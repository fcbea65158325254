#pragma once

#include <optional>

namespace corvane
{

// What a page's track tab allows its editor; the application commands follow these flags.
struct TrackTabOptions
{
    bool tools = true;            // Select and Trim tools
    bool cutTool = true;
    bool snapping = true;
    bool transport = true;
    bool wheelModes = true;
    bool selectAll = true;
    bool allowDelete = true;
    bool clipClipboard = true;
    std::optional<int> leftInset;   // lane insets in pixels
    std::optional<int> rightInset;
};

} // namespace corvane
