/*
 * Builds the model object for a Launchpad model type. The helpers redGreen, modern and legacy fill
 * each family's descriptor, and build constructs the concrete class from it and calls verifyLayout
 * before handing it out. createLaunchpadModel first tries the alternative-firmware variant when
 * one is asked for, and falls back to the standard model when the type has none. Types outside 1
 * to 9 give null from both creators.
 */
#include "launchpad/LegacyRgbModel.h"
#include "launchpad/ModernRgbModel.h"
#include "launchpad/RedGreenModel.h"

namespace corvane
{

namespace
{
    namespace T = LaunchpadModelTypes;
    using M = LaunchpadMapping;

    // ButtonFlags fields are in the order top, bottom, left, right, so this one enables only the
    // top row and the right column.
    constexpr ButtonFlags topAndRight { 1, 0, 0, 1 };
    constexpr ButtonFlags allBorders { 1, 1, 1, 1 };

    // Every model from this file passes through here. It is constructed as its concrete class,
    // then held through the base pointer, and verifyLayout runs before the caller ever sees it.
    template <typename Model, typename Descriptor>
    std::unique_ptr<LaunchpadModel> build (Descriptor descriptor)
    {
        std::unique_ptr<LaunchpadModel> model = std::make_unique<Model> (std::move (descriptor));
        model->verifyLayout();
        return model;
    }

    // The note mapping is set only when mapped is true, and only the S and Mini firmware variants
    // pass true; the standard red-green models leave it unset.
    std::unique_ptr<LaunchpadModel> redGreen (LaunchpadModelType type, const char* name, int port, bool mapped)
    {
        RedGreenModelDescriptor d;
        d.modelType = type;
        d.name = name;
        d.preferredPortIndex = port;
        if (mapped)
            d.noteMapping = NoteMapping {};
        return build<RedGreenModel> (std::move (d));
    }

    // The LED output numbering is identity for every modern model. Only the input numbering
    // differs: identity for standard firmware, vexaFirmwareIn for the variants.
    ModernRgbModelDescriptor modern (LaunchpadModelType type, const char* name, juce::uint8 deviceByte, int maxLeds,
                                     int maxColour, int port, ButtonFlags flags, M inputMapping,
                                     std::vector<SysExBody> setup, std::vector<SysExBody> close)
    {
        ModernRgbModelDescriptor d;
        d.modelType = type;
        d.name = name;
        d.sysExDeviceByte = deviceByte;
        d.maxLedsPerMessage = maxLeds;
        d.maxColourValue = maxColour;
        d.preferredPortIndex = port;
        d.buttonFlags = flags;
        d.indexToLedNumber = M::identity;
        d.inputNumberToIndex = inputMapping;
        d.setupBodies = std::move (setup);
        d.closeBodies = std::move (close);
        return d;
    }

    // Three separate mappings are kept: index to LED number (out), grid position to index (grid),
    // and device input number to index (in).
    LegacyRgbModelDescriptor legacy (LaunchpadModelType type, const char* name, juce::uint8 deviceByte, int maxLeds,
                                     bool fullGrid, int port, ButtonFlags flags, M out, M grid, M in,
                                     std::vector<SysExBody> setup, std::vector<SysExBody> close)
    {
        LegacyRgbModelDescriptor d;
        d.modelType = type;
        d.name = name;
        d.sysExDeviceByte = deviceByte;
        d.maxLedsPerMessage = maxLeds;
        d.fullGridMessage = fullGrid;
        d.preferredPortIndex = port;
        d.buttonFlags = flags;
        d.indexToLedNumber = out;
        d.gridPositionToIndex = grid;
        d.inputNumberToIndex = in;
        d.setupBodies = std::move (setup);
        d.closeBodies = std::move (close);
        return d;
    }
}

// The set of types with a case here must match hasVexaFirmwareModel. LaunchpadSimulator trusts
// that function to tell whether the model it built is a variant.
std::unique_ptr<LaunchpadModel> createVexaFirmwareModel (LaunchpadModelType modelType)
{
    switch (modelType)
    {
        case T::s:    return redGreen (T::s, "Launchpad S (VexaFW)", 1, true);
        case T::mini: return redGreen (T::mini, "Launchpad Mini (VexaFW)", 1, true);
        case T::mk2:
            // Unlike the standard MK2, this variant uses identity numbering for output and grid,
            // prefers port pair 1, and closes with a clear of the top row and right column.
            return build<LegacyRgbModel> (legacy (T::mk2, "Launchpad MK2 (VexaFW)", 0x18, 80, false, 1, topAndRight,
                                                  M::identity, M::identity, M::vexaFirmwareIn,
                                                  { { 0x22, 0x01 }, { 0x0b, 0x00 } }, { makeLegacyClearBody (topAndRight) }));
        case T::pro:
            return build<LegacyRgbModel> (legacy (T::pro, "Launchpad Pro (VexaFW)", 0x10, 78, true, 1, allBorders,
                                                  M::identity, M::identity, M::vexaFirmwareIn,
                                                  { { 0x22, 0x03 }, { 0x0b, 0x00 } }, { makeLegacyClearBody (allBorders) }));
        case T::x:
            // The variants give a maximum colour value of 63, where the standard X and Mini MK3
            // give 127.
            return build<ModernRgbModel> (modern (T::x, "Launchpad X (VexaFW)", 0x0c, 81, 63, 1, topAndRight, M::vexaFirmwareIn,
                                                  { { 0x00, 0x7e }, { 0x03, 0x00 } }, { makeModernClearBody (topAndRight, false) }));
        case T::miniMk3:
            return build<ModernRgbModel> (modern (T::miniMk3, "Launchpad Mini MK3 (VexaFW)", 0x0d, 81, 63, 1, topAndRight,
                                                  M::vexaFirmwareIn, { { 0x00, 0x7e }, { 0x03, 0x00 } },
                                                  { makeModernClearBody (topAndRight, false) }));
        case T::proMk3:
            // Only the Pro MK3 builds dedicated subclasses (VexaFirmwareProMk3Model here,
            // ProMk3Model below). It is also the only caller that passes true as
            // makeModernClearBody's extra-row flag, and it prefers port pair 0.
            return build<VexaFirmwareProMk3Model> (modern (T::proMk3, "Launchpad Pro MK3 (VexaFW)", 0x0e, 106, 63, 0, allBorders,
                                                           M::vexaFirmwareIn, { { 0x00, 0x14, 0x00, 0x00 }, { 0x03, 0x00 } },
                                                           { makeModernClearBody (allBorders, true) }));
        default:
            return {};
    }
}

// Types 2, 3, 5, 6, 7, 8 and 9, matching the cases of createVexaFirmwareModel.
bool hasVexaFirmwareModel (LaunchpadModelType modelType)
{
    switch (modelType)
    {
        case T::s: case T::mini: case T::mk2: case T::pro: case T::x: case T::miniMk3: case T::proMk3:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<LaunchpadModel> createLaunchpadModel (LaunchpadModelType modelType, bool vexaFirmware)
{
    // A type without a variant, such as 1 or 4, falls through to the standard switch, so asking
    // for the variant never by itself gives null.
    if (vexaFirmware)
        if (auto model = createVexaFirmwareModel (modelType))
            return model;

    switch (modelType)
    {
        case T::launchpad: return redGreen (T::launchpad, "Launchpad", 0, false);
        case T::s:         return redGreen (T::s, "Launchpad S", 0, false);
        case T::mini:      return redGreen (T::mini, "Launchpad Mini", 0, false);
        case T::miniMk2:   return redGreen (T::miniMk2, "Launchpad Mini MK2", 0, false);
        case T::mk2:
            // The MK2 maps its top-row numbers both ways: index to LED number with topRowOut, and
            // grid position and input with topRowIn.
            return build<LegacyRgbModel> (legacy (T::mk2, "Launchpad MK2", 0x18, 80, false, 0, topAndRight,
                                                  M::topRowOut, M::topRowIn, M::topRowIn, { { 0x22, 0x00 } }, { { 0x0e, 0x00 } }));
        case T::pro:
        {
            // Port pair 1 is preferred here, while the MK2 prefers 0.
            auto d = legacy (T::pro, "Launchpad Pro", 0x10, 78, true, 1, allBorders, M::identity, M::identity, M::identity,
                             { { 0x21, 0x01 }, { 0x2c, 0x03 }, { 0x0b, 0x63, 0x00, 0x00, 0x00 } },
                             { { 0x2c, 0x00 }, { 0x0e, 0x00 } });
            // The standard Pro is the only model given a port probe. The probe body is the same as
            // its first setup body, and LaunchpadSimulator answers it with the reply body's bytes.
            d.portProbeBody = { 0x21, 0x01 };
            d.portProbeReplyBody = { 0x2d, 0x01 };
            return build<LegacyRgbModel> (std::move (d));
        }
        case T::x:
            return build<ModernRgbModel> (modern (T::x, "Launchpad X", 0x0c, 81, 127, 1, topAndRight, M::identity,
                                                  { { 0x0e, 0x01 } }, { { 0x0e, 0x00 } }));
        case T::miniMk3:
            return build<ModernRgbModel> (modern (T::miniMk3, "Launchpad Mini MK3", 0x0d, 81, 127, 1, topAndRight, M::identity,
                                                  { { 0x0e, 0x01 } }, { { 0x0e, 0x00 } }));
        case T::proMk3:
            return build<ProMk3Model> (modern (T::proMk3, "Launchpad Pro MK3", 0x0e, 106, 127, 0, allBorders, M::identity,
                                               { { 0x0e, 0x01 } }, { { 0x0e, 0x00 } }));
        default:
            return {};
    }
}

} // namespace corvane
