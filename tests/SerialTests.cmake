# Included by ctest after the discovered tests are defined.
set_tests_properties("PadToSoundEndToEndTest.PadPressPlaysTheClipOnTheJackDeviceAndLightsThePad"
                     "WholeCoverEndToEndTest.AWholeCoverIsMadeSavedReopenedPlayedAndRecorded"
                     PROPERTIES RUN_SERIAL TRUE)
# Compares pictures of the whole screen: no other test's window may appear meanwhile.
set_tests_properties("DialogRepaintScreenshotTest.AClosedDialogLeavesTheScreenAsItWas"
                     "DialogRepaintScreenshotTest.AClosedFileChooserLeavesTheScreenAsItWas" PROPERTIES RUN_SERIAL TRUE)
# Keyboard focus in real windows: without a window manager another test's window can take it.
set_tests_properties("EditableFileBrowserWindowTest.EditCommandsGoToTheFocusedBrowser"
                     "CreateLaunchpadCommandsTest.EditCommandsActOnTheShownPage"
                     "DialogFocusWindowTest.KeysReachTheKeyMapAgainOnceADialogOrChooserCloses"
                     "DialogFocusWindowTest.KeysReachTheKeyMapAfterAFieldIsEditedAndClosed"
                     "DialogFocusWindowTest.KeysGoToTheOpenSettingsWithNoViewFocused"
                     "DialogFocusWindowTest.KeysADialogLeavesDoNotReachTheKeyMapBehindIt"
                     "DialogFocusWindowTest.ASaveChoosersNameFieldTakesANameReturnAndEscape"
                     "DialogFocusWindowTest.ClicksOnTheMenusLeaveTheFocusOnTheView"
                     "LightEffectLibraryTest.ANameBoxOpenedFromTheMenuTakesTheKeys" PROPERTIES RUN_SERIAL TRUE)
# Counts every window the server makes: another test's windows would count too.
set_tests_properties("AppWindowsOnScreenTest.EachWindowIsMadeOnceOnTheServer" PROPERTIES RUN_SERIAL TRUE)
# Counts the timer thread's wake-ups of an idle window: another test's window over it brings repaints.
set_tests_properties("IdleWindowTimers.AnIdleWindowSleepsAndWakesForARepaintOrAFrameListener" PROPERTIES RUN_SERIAL TRUE)
# Reads its windows' pictures off the screen: another test's window over them would show instead.
set_tests_properties("LargeWindowFirstPaint.ShowsTheWholeLatestPictureOfEachWindow" PROPERTIES RUN_SERIAL TRUE)
