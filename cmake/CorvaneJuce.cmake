# JUCE from Debian, compiled once into corvane_juce. Every JUCE_* setting lives on that one target
# and is re-exported, so all our translation units agree on them.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CORVANE_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg zlib)

add_library(corvane_juce STATIC)
target_link_libraries(corvane_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_utils
        juce::juce_audio_processors
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::CORVANE_CODECS)

if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(corvane_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

target_compile_definitions(corvane_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_JACK=1
        JUCE_ALSA=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_APPLICATION_NAME_STRING="Corvane"
        JUCE_APPLICATION_VERSION_STRING="1.0.0")

# Re-export the module include folders and compile definitions, not the module sources.
foreach(module IN ITEMS juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
                        juce_gui_extra juce_audio_basics juce_audio_devices juce_audio_formats
                        juce_audio_utils juce_audio_processors)
    target_include_directories(corvane_juce PUBLIC $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(corvane_juce PUBLIC $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

set_target_properties(corvane_juce PROPERTIES UNITY_BUILD OFF)

# The framework's MP3 reader: only the format manager's list of basic formats needs the flag, and
# no header we include changes with it, so it stays on that one source rather than on every unit.
get_target_property(corvane_format_sources juce::juce_audio_formats INTERFACE_SOURCES)
list(FILTER corvane_format_sources INCLUDE REGEX "juce_audio_formats\\.cpp$")
set_source_files_properties(${corvane_format_sources} PROPERTIES COMPILE_DEFINITIONS JUCE_USE_MP3AUDIOFORMAT=1)

# Some of the framework's timers and threads wake the app while nothing happens. We compile copies
# of three modules with patches applied:
# - juce_gui_basics (cmake/juce/idle-timers.patch): the Linux window peer's frame timer sleeps while
#   nothing waits to be painted and no frame listener is attached (a repaint or a new listener wakes
#   it), and paints 60 frames a second for a screen that gives no rate (not 100: most screens show
#   60, and the rest are never seen), and the desktop's mouse poll (ten times a second while any text editor exists) while the
#   mouse rests (the next mouse event restarts it).
#   (cmake/juce/written-image-memory.patch): the first write to the pages of a new window image can
#   cost a fault each, tens of milliseconds for a full-screen window on some machines, all on the
#   message thread in its first paint. The shared memory of an image of 1 MB or more is made and
#   written on a background thread; the window's first paint waits for it on later frames (a second
#   at most) while the message thread goes on, and the image takes it over.
#   (cmake/juce/opaque-window-paint.patch): each paint cleared the areas it was about to paint. An
#   opaque window with nothing scaled in it covers every pixel of them, so it is not cleared (a
#   scrolling view spent a tenth of its frame there); a scaled one is, as its parts' edges fall
#   between pixels.
# - juce_core (cmake/juce/idle-threads-core.patch): thread pool threads and time-slice threads with
#   nothing to do sleep until work arrives instead of waking twice a second, and the approximate
#   millisecond counter is read afresh rather than kept current by the timer thread.
# - juce_events (cmake/juce/idle-threads-events.patch): on Linux the timers are called from the
#   message loop itself, whose poll sleeps until the first timer is due (a timer started on another
#   thread wakes it), and what a poll finds is dispatched without polling again: one poll a wake.
#   The framework's timer thread woke ten times a second, and for every round of timers it woke,
#   posted a message, waited for it to be delivered and woke again: a song playing on the Lights
#   page spent a sixth of its CPU there. Elsewhere the thread stays, sleeping until its first timer
#   is due.
# The copies are made at configure time in the build folder; a patch that no longer applies cleanly
# stops the configure.
function(corvane_patch_juce_module module)
    set(patches ${ARGN})
    get_target_property(sources juce::${module} INTERFACE_SOURCES)
    list(FILTER sources INCLUDE REGEX "${module}\\.cpp$")
    list(LENGTH sources count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "Expected one ${module}.cpp among the module's sources, found: ${sources}")
    endif()
    get_filename_component(dir "${sources}" DIRECTORY)
    set(copy "${CMAKE_BINARY_DIR}/juce-patched/${module}")
    set(stamp "${dir};${JUCE_VERSION}")
    foreach(patch IN LISTS patches)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
        file(SHA256 "${patch}" patch_hash)
        string(APPEND stamp ";${patch_hash}")
    endforeach()
    set(stamp_file "${CMAKE_BINARY_DIR}/juce-patched/${module}.stamp")
    set(old_stamp "")
    if(EXISTS "${stamp_file}")
        file(READ "${stamp_file}" old_stamp)
    endif()
    # Copied again only when the module or the patch changed, so a reconfigure does not recompile it.
    if(NOT old_stamp STREQUAL stamp OR NOT EXISTS "${copy}/${module}.cpp")
        find_program(CORVANE_PATCH_TOOL patch REQUIRED)
        file(REMOVE_RECURSE "${copy}" "${stamp_file}")
        file(COPY "${dir}/" DESTINATION "${copy}")
        # In order: a later patch is made against the files the earlier ones left.
        foreach(patch IN LISTS patches)
            execute_process(COMMAND "${CORVANE_PATCH_TOOL}" -p1 --batch --forward --no-backup-if-mismatch -i "${patch}"
                            WORKING_DIRECTORY "${copy}"
                            RESULT_VARIABLE result
                            OUTPUT_VARIABLE output
                            ERROR_VARIABLE output)
            if(NOT result EQUAL 0 OR output MATCHES "offset|fuzz|FAILED")
                file(REMOVE_RECURSE "${copy}")
                message(FATAL_ERROR "${patch} no longer applies cleanly to ${dir}:\n${output}")
            endif()
        endforeach()
        file(WRITE "${stamp_file}" "${stamp}")
    endif()
    set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(corvane_juce PRIVATE "${copy}/${module}.cpp")
endfunction()

corvane_patch_juce_module(juce_gui_basics "${CMAKE_CURRENT_LIST_DIR}/juce/idle-timers.patch"
                                          "${CMAKE_CURRENT_LIST_DIR}/juce/written-image-memory.patch"
                                          "${CMAKE_CURRENT_LIST_DIR}/juce/opaque-window-paint.patch")
corvane_patch_juce_module(juce_core "${CMAKE_CURRENT_LIST_DIR}/juce/idle-threads-core.patch")
corvane_patch_juce_module(juce_events "${CMAKE_CURRENT_LIST_DIR}/juce/idle-threads-events.patch")

# Our own libraries: one per folder, every .cpp below it. The JUCE headers are precompiled once, by
# the first library; every later one reuses that header, which is over 300 MB a copy. (Executables
# build as PIE, which such a header cannot serve: they make their own.)
function(corvane_use_shared_pch name)
    if(TARGET corvane_platform AND NOT name STREQUAL "corvane_platform")
        target_precompile_headers(${name} REUSE_FROM corvane_platform)
    else()
        target_precompile_headers(${name} PRIVATE "${CORVANE_SOURCE_ROOT}/platform/JuceHeaders.h")
    endif()
endfunction()

function(corvane_add_library name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
    if(NOT sources MATCHES "\\.cpp")
        set(stub "${CMAKE_BINARY_DIR}/stubs/${name}.cpp")
        file(WRITE "${stub}" "// ${name} has no sources yet\n")
        list(APPEND sources "${stub}")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CORVANE_SOURCE_ROOT}")
    target_link_libraries(${name} PUBLIC corvane_juce ${ARGN})
    target_link_libraries(${name} PRIVATE juce::juce_recommended_warning_flags)
    corvane_use_shared_pch(${name})
endfunction()
