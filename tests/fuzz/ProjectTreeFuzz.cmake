# The project load's fuzz target: the whole model below the engine, built with clang and libFuzzer.
# Included from this folder's CMakeLists.txt; expects `src` to name the source root.
file(GLOB_RECURSE project_fuzz_sources CONFIGURE_DEPENDS
    "${src}/platform/*.cpp" "${src}/launchpad/*.cpp" "${src}/model/*.cpp" "${src}/files/*.cpp")
# The built-in library needs the embedded resources, which the load never uses.
list(FILTER project_fuzz_sources EXCLUDE REGEX "/files/(BuiltInEffectLibrary|OtherSongsEffects)\\.cpp$")

find_package(PkgConfig REQUIRED)
pkg_check_modules(PROJECT_FUZZ_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg zlib)

add_executable(project_fuzz "${CMAKE_CURRENT_LIST_DIR}/ProjectTreeFuzz.cpp" ${project_fuzz_sources})
target_include_directories(project_fuzz PRIVATE "${src}")
target_compile_definitions(project_fuzz PRIVATE
    JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_STANDALONE_APPLICATION=0 JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_JACK=0 JUCE_ALSA=0 JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=1 JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_DISPLAY_SPLASH_SCREEN=0)
target_compile_options(project_fuzz PRIVATE -fsanitize=fuzzer,address -fno-omit-frame-pointer -g -O1)
# The main build hands our files these headers through its precompiled header.
set_source_files_properties(${project_fuzz_sources} "${CMAKE_CURRENT_LIST_DIR}/ProjectTreeFuzz.cpp"
    PROPERTIES COMPILE_OPTIONS "-include;${src}/platform/JuceHeaders.h")
target_link_options(project_fuzz PRIVATE -fsanitize=fuzzer,address)
target_link_libraries(project_fuzz PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics juce::juce_gui_basics
    juce::juce_gui_extra juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
    juce::juce_audio_utils juce::juce_audio_processors
    PkgConfig::PROJECT_FUZZ_CODECS png16 jpeg freetype)
