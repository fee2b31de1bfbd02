# The conversion control's stand-in: what it does with a source file
# (platform-neutral, quorbel_convctl_core, tested natively; its road and the
# formats it reads under Wine too), the in-process COM server
# "MPEGCreator.dll" (Windows) and its fuzz target. Included at the end of
# standins/CMakeLists.txt.
set(_cc ${_si}/convctl)

add_library(quorbel_convctl_core STATIC ${_cc}/ps_demux.cpp ${_cc}/media_convert.cpp ${_cc}/media_graphs.cpp
  ${_cc}/media_timeline.cpp)
target_include_directories(quorbel_convctl_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quorbel_convctl_core PUBLIC quorbel_ffmpeg quorbel_dvd_stream_facts)

# Sources that only the control's tests use (DVD streams, LPCM, no audio,
# AVI), made by ffmpeg once per run.
set(QUORBEL_CONVCTL_FIXTURES ${CMAKE_BINARY_DIR}/fixtures/convctl)
quorbel_add_fixture(convctl_fixtures VARIABLE QUORBEL_CONVCTL_FIXTURES FOLDER ${QUORBEL_CONVCTL_FIXTURES}
  COMMAND sh ${_cc}/tests/make-convctl-fixtures.sh ${QUORBEL_CONVCTL_FIXTURES})

# The kinds of files people have, for the conversion road's test.
set(QUORBEL_CONVCTL_KINDS ${CMAKE_BINARY_DIR}/fixtures/convctl-kinds)
quorbel_add_fixture(convctl_kinds VARIABLE QUORBEL_CONVCTL_KINDS FOLDER ${QUORBEL_CONVCTL_KINDS}
  COMMAND sh ${_cc}/tests/make-kinds-fixtures.sh ${QUORBEL_CONVCTL_KINDS})

# The formats people bring, one short file of each.
set(QUORBEL_CONVCTL_FORMATS ${CMAKE_BINARY_DIR}/fixtures/convctl-formats)
quorbel_add_fixture(convctl_formats VARIABLE QUORBEL_CONVCTL_FORMATS FOLDER ${QUORBEL_CONVCTL_FORMATS}
  COMMAND sh ${_cc}/tests/make-formats-fixtures.sh ${QUORBEL_CONVCTL_FORMATS})

# What a player sees of the streams the tests make.
add_library(quorbel_convctl_player_view STATIC ${_cc}/tests/player_view.cpp)
target_link_libraries(quorbel_convctl_player_view PUBLIC quorbel_ffmpeg)
target_include_directories(quorbel_convctl_player_view PUBLIC ${PROJECT_SOURCE_DIR})

quorbel_add_gtest(standins_convctl_core_test NATIVE_ONLY
  SOURCES ${_cc}/tests/ps_demux_test.cpp ${_cc}/tests/bounded_queue_test.cpp
  LIBS quorbel_convctl_core quorbel_discimage_test_support)
quorbel_test_fixtures(standins_convctl_core_test mpeg_fixtures convctl_fixtures)
quorbel_add_gtest(standins_convctl_media_test NATIVE_ONLY
  SOURCES ${_cc}/tests/media_convert_test.cpp
  LIBS quorbel_convctl_core quorbel_convctl_player_view quorbel_discimage_test_support)
quorbel_test_fixtures(standins_convctl_media_test convctl_fixtures convctl_kinds convctl_formats)

# The road and the formats run in both trees, each with the FFmpeg it links:
# the Windows build's is what a user installs.
if(TARGET quorbel_dvdauthor_core)
  set(_road ${_cc}/tests/conversion_road_test.cpp)
  if(NOT QUORBEL_WINDOWS)
    # Peak memory is read from a child process (fork, wait4).
    list(APPEND _road ${_cc}/tests/conversion_memory_test.cpp)
  endif()
  quorbel_add_gtest(standins_convctl_road_test TIMEOUT 900 SOURCES ${_road}
    LIBS quorbel_convctl_core quorbel_mux quorbel_dvdauthor_core quorbel_convctl_player_view
    quorbel_discimage_test_support)
  quorbel_test_fixtures(standins_convctl_road_test convctl_kinds)
endif()
quorbel_add_gtest(standins_convctl_formats_test SOURCES ${_cc}/tests/conversion_formats_test.cpp
  LIBS quorbel_convctl_core quorbel_mux quorbel_convctl_player_view quorbel_discimage_test_support)
quorbel_test_fixtures(standins_convctl_formats_test convctl_formats)

if(COMMAND quorbel_add_fuzzer)
  quorbel_add_fuzzer(standins_convctl_fuzz SOURCES ${_cc}/fuzz/ps_demux_fuzz.cpp
    LIBS quorbel_convctl_core MAX_LEN 65536 SEEDS ${_cc}/fuzz/seeds.sh)
  quorbel_add_fuzzer(standins_convctl_media_fuzz SOURCES ${_cc}/fuzz/media_probe_fuzz.cpp
    LIBS quorbel_convctl_core MAX_LEN 65536 SEEDS ${_cc}/fuzz/seeds.sh)
endif()

if(QUORBEL_WINDOWS)
  quorbel_standin_dll(standin_convctl MPEGCreator ${_cc}/MPEGCreator.def
    ${_cc}/convctl_dll.cpp
    ${_cc}/convctl_control.cpp)
  target_link_libraries(standin_convctl PRIVATE quorbel_convctl_core ole32 oleaut32 uuid user32)
  add_dependencies(quorbel_standins standin_convctl)
endif()
