# Included by ctest after the discovered tests are defined.
set_tests_properties("PadToSoundEndToEndTest.PadPressPlaysTheClipOnTheJackDeviceAndLightsThePad"
                     PROPERTIES RUN_SERIAL TRUE)
# Compares pictures of the whole screen: no other test's window may appear meanwhile.
set_tests_properties("DialogRepaintScreenshotTest.AClosedDialogLeavesTheScreenAsItWas" PROPERTIES RUN_SERIAL TRUE)
