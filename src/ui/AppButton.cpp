#include "ui/AppButton.h"

#include "ui/CorvaneDialog.h"

namespace corvane
{

bool AppButton::keyPressed (const juce::KeyPress& key)
{
    if (findParentComponentOfClass<CorvaneDialog>() == nullptr)
        return false;

    return juce::Button::keyPressed (key);
}

} // namespace corvane
