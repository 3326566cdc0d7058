# Small helpers shared by the subsystem folders.

# Sources are always listed by name (paths relative to the calling folder):
# a file is in the build because a list names it, never because it is there.

# vosk_library(name SOURCES ... [DEPS lib...]) : a static library, public
# include dir = the repository root.
function(vosk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "vosk_library(${name}): no SOURCES listed")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# vosk_program(name SOURCES ... DEPS ...) : one deliverable executable, part
# of the `game` target.
function(vosk_program name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  add_dependencies(game ${name})
endfunction()

# vosk_test_program(name SOURCES ... DEPS ...) : an executable only the tests
# start (stub programs); not part of `game`.
function(vosk_test_program name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# vosk_test(name SOURCES ... DEPS ...) : a GoogleTest executable registered with
# CTest, linked with the shared helpers of tests/support and run in a home and
# temporary folder of its own (tests/support/isolation.cpp).
function(vosk_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_isolation test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VOSK_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    VOSK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VOSK_DEMO_DIR="${CMAKE_BINARY_DIR}/demo")
  # Every test gets a label (default: its folder under tests/) and a time limit.
  if(NOT ARG_LABELS)
    get_filename_component(ARG_LABELS ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  # Listed for whole-program runs (scripts/test.sh): "<first label> <path>".
  list(GET ARG_LABELS 0 first_label)
  set_property(GLOBAL APPEND PROPERTY VOSK_TEST_PROGRAMS "${first_label} $<TARGET_FILE:${name}>")
  list(JOIN ARG_LABELS "\\;" labels)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS "${labels}" FIXTURES_REQUIRED test_tmp)
endfunction()
