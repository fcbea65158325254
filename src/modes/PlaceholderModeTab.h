#pragma once

#include "model/AppMode.h"
#include "ui/panels/ModeTab.h"
#include "ui/panels/PanelContainer.h"

namespace corvane
{

class ProjectContext;

// A plain page carrying the mode's name, shown until the mode's own page exists.
class PlaceholderModeTab : public PanelContainer,
                           public ModeTab
{
public:
    PlaceholderModeTab (ProjectContext& project, AppMode mode);

    void paint (juce::Graphics&) override;

    AppMode getMode() const noexcept { return mode; }
    static juce::String getModeName (AppMode mode);

private:
    ProjectContext& project;
    AppMode mode;
};

} // namespace corvane
