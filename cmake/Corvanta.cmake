# Build helpers shared by every subsystem folder.
include(GoogleTest)

# Warnings are errors in our own code.
function(corvanta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# One test executable per *_test.cpp file:
#   corvanta_add_tests(LABEL <label> SOURCES <files...> LIBS <libs...> [ENV <VAR=value...>])
# Every test runs headless: "no sound" output, virtual capture, Qt offscreen.
function(corvanta_add_tests)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  foreach(src ${T_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    set(exe ${T_LABEL}_${name})
    add_executable(${exe} ${src})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                            BUILD_RPATH "$ORIGIN/../bin" INSTALL_RPATH "$ORIGIN/../bin")
    target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    corvanta_warnings(${exe})
    # The environment reaches both test discovery and every run through /usr/bin/env as the test
    # launcher: gtest_discover_tests' ENVIRONMENT property loses all but the first variable.
    set(launcher /usr/bin/env AUL_OUTPUT=none QT_QPA_PLATFORM=offscreen CORVANTA_PROGRAM_DIR=${CORVANTA_PROGRAM_DIR} ${T_ENV})
    set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${T_LABEL} TIMEOUT 300)
  endforeach()
endfunction()
