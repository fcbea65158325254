#include "app/CorvaneApp.h"

START_JUCE_APPLICATION (corvane::CorvaneApp)
