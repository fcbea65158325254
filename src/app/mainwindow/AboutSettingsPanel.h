#pragma once

#include "app/mainwindow/SettingsPanel.h"

namespace corvane
{

// The About page: icon, product name, version and tagline, centred.
class AboutSettingsPanel : public SettingsPanel
{
public:
    static constexpr const char* tagline = "Build and perform Launchpad covers";

    explicit AboutSettingsPanel (juce::Image icon = {});

    void paint (juce::Graphics&) override;

private:
    juce::Image icon;
};

} // namespace corvane
