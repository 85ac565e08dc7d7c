# Helpers shared by every folder's CMakeLists.

# Warnings for our own code; errors so that nothing creeps in.
# -Wrestrict is off: g++ 12 reports false positives on std::string concatenation at -O2 and up.
set(FOOTPLATE_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND FOOTPLATE_WARNINGS -Wno-restrict)
endif()

# footplate_library(NAME SOURCES ... [DEPS ...] [SYSTEM_DEPS ...])
# One library target per folder. DEPS are our own targets (public), SYSTEM_DEPS are
# third-party targets kept private so that their headers do not leak upward.
function(footplate_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${FOOTPLATE_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# footplate_test(NAME SOURCES ... DEPS ... [PER_LEVEL SUITE ...])
# A GoogleTest suite; its cases are discovered when ctest runs, so that ctest -j spreads them.
# PER_LEVEL names parameterised suites (e.g. Levels/ShippedLevelTest) whose fixture builds a
# shipped level once per program: their cases run as one ctest entry per level file, so that a
# level is built once for all its cases rather than once per case. An entry for a level the
# suite does not take runs nothing and shows as skipped.
function(footplate_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PER_LEVEL" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${FOOTPLATE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    FOOTPLATE_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    FOOTPLATE_SOURCE_DATA_DIR="${FOOTPLATE_SOURCE_DATA_DIR}")
  set(discovered "")
  if(ARG_PER_LEVEL)
    list(TRANSFORM ARG_PER_LEVEL APPEND ".*" OUTPUT_VARIABLE batched)
    list(JOIN batched ":" batched)
    set(discovered TEST_FILTER "-${batched}")
    file(GLOB level_files CONFIGURE_DEPENDS ${FOOTPLATE_SOURCE_DATA_DIR}/levels/*.json)
    foreach(level_file IN LISTS level_files)
      get_filename_component(scene ${level_file} NAME_WE)
      foreach(suite IN LISTS ARG_PER_LEVEL)
        add_test(NAME ${suite}/${scene} COMMAND ${name} --gtest_filter=${suite}.*/${scene})
        set_tests_properties(${suite}/${scene} PROPERTIES
          ENVIRONMENT "FOOTPLATE_DATA=${FOOTPLATE_SOURCE_DATA_DIR}"
          # Skipped only where the suite has no case for the level: "0 passed" is also what a
          # level whose every case fails prints.
          SKIP_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
      endforeach()
    endforeach()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${discovered}
    PROPERTIES ENVIRONMENT "FOOTPLATE_DATA=${FOOTPLATE_SOURCE_DATA_DIR}")
endfunction()

# footplate_bench(NAME SOURCES ... DEPS ...)
function(footplate_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${FOOTPLATE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
include(Subdirs)

# footplate_display_test(NAME TARGET [ENV ...])
# Registers a test program that needs a display: it runs under its own Xvfb (xvfb-run) with
# Mesa's software rasteriser. Without xvfb-run it runs as it is and must skip itself when no
# display can be opened.
function(footplate_display_test name target)
  cmake_parse_arguments(ARG "" "" "ENV" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${name} COMMAND ${target})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;FOOTPLATE_DATA=${FOOTPLATE_SOURCE_DATA_DIR};${ARG_ENV}"
    TIMEOUT 300)
endfunction()
