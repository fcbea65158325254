# Included by ctest after the discovered tests are defined.
set_tests_properties("PadToSoundEndToEndTest.PadPressPlaysTheClipOnTheJackDeviceAndLightsThePad"
                     PROPERTIES RUN_SERIAL TRUE)
