# Build helpers shared by every subsystem folder.

# A compiler cache, when installed, shared by every build folder of every clone on this machine: paths
# under the source folder are hashed relative to it and the working folder is not hashed, so a fresh
# clone elsewhere meets the objects an earlier build of the same sources left in the user's cache.
find_program(CORVANTA_CCACHE ccache)
if(CORVANTA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher /usr/bin/env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
               CCACHE_MAXSIZE=25G ${CORVANTA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# Each target's sources compile in batches of 16, one translation unit per batch (a unity build): the
# Qt, GoogleTest and standard headers every file includes are parsed once per batch, not once per file,
# which takes a cold build to well under half its time. Names in anonymous namespaces therefore have to
# differ between the files of a target; a file that cannot share a batch is named to
# corvanta_compile_alone in its folder. -DCORVANTA_UNITY=OFF compiles file by file.
#
# The batch files are written here rather than by CMake's own unity build, which includes each source by
# its absolute path: the same batch in two clones would then differ and miss the compiler cache. Ours
# include the sources by their paths relative to the batch file, so a clone in another folder, with its
# build folder at the same place inside it, meets the cached objects.
option(CORVANTA_UNITY "Compile each target's sources in batches" ON)
set(CORVANTA_UNITY_BATCH 16)

# Sources compiled one by one, outside their target's batches: files whose local names (anonymous
# namespaces, file statics) are the same as another file's of the target, and library files whose
# references would otherwise pull the whole batch, and what it needs, into programs that link the
# library for something else.
function(corvanta_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES CORVANTA_COMPILE_ALONE ON)
endfunction()

function(_corvanta_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _corvanta_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every target is defined: puts the C++ sources of each target into batch files,
# which are compiled instead of them.
function(corvanta_unity_batches)
  if(NOT CORVANTA_UNITY)
    return()
  endif()
  _corvanta_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sourceDir ${target} SOURCE_DIR)
    get_target_property(binaryDir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set(batchable "")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${source})
        set(source ${sourceDir}/${source})
      endif()
      get_source_file_property(alone ${source} TARGET_DIRECTORY ${target} CORVANTA_COMPILE_ALONE)
      if(NOT alone)
        list(APPEND batchable ${source})
      endif()
    endforeach()
    # A target of one file gets a batch too: source properties belong to the folder, so a file another
    # target of the folder batches is header-only for this one as well.
    list(LENGTH batchable count)
    if(count EQUAL 0)
      continue()
    endif()
    set(folder ${binaryDir}/unity)
    set(batches "")
    set(text "")
    set(inBatch 0)
    set(done 0)
    foreach(source IN LISTS batchable)
      file(RELATIVE_PATH relative ${folder} ${source})
      string(APPEND text "#include \"${relative}\"\n")
      math(EXPR inBatch "${inBatch} + 1")
      math(EXPR done "${done} + 1")
      if(inBatch EQUAL CORVANTA_UNITY_BATCH OR done EQUAL count)
        list(LENGTH batches index)
        set(batch ${folder}/${target}_${index}.cpp)
        # Written only when its text changes, so configuring again does not rebuild every batch.
        file(CONFIGURE OUTPUT ${batch} CONTENT "// A batch of ${target}'s sources, written by the build.\n${text}" @ONLY)
        list(APPEND batches ${batch})
        set(text "")
        set(inBatch 0)
      endif()
    endforeach()
    set_source_files_properties(${batchable} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batches})
  endforeach()
endfunction()

# lld links a test program in about a third of the default linker's time.
find_program(CORVANTA_LLD ld.lld)
if(CORVANTA_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Warnings are errors in our own code.
function(corvanta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

include(GoogleTest)

# One test program per call, from every source given:
#   corvanta_add_tests(LABEL <label> [NAME <program>] SOURCES <files...> LIBS <libs...> [ENV <VAR=value...>]
#                      [PER_CASE])
# The program is named <label>_tests unless NAME says otherwise. ctest runs it once, whole, and its
# output lists every case; PER_CASE instead gives each case a ctest entry and a process of its own (for
# tests that start servers of their own per case). Every test runs headless: "no sound" output, virtual
# capture, Qt offscreen. Test code is built at -O1 with line tables only (-g1), whatever the build type:
# the code under test keeps its build's optimisation, and the test files, which are most of the build,
# compile in about 60 % of the time -O2 takes, with stacks a debugger and the sanitizers can still read.
function(corvanta_add_tests)
  cmake_parse_arguments(T "PER_CASE" "LABEL;NAME" "SOURCES;LIBS;ENV" ${ARGN})
  set(exe ${T_LABEL}_tests)
  if(T_NAME)
    set(exe ${T_NAME})
  endif()
  add_executable(${exe} ${T_SOURCES})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                          BUILD_RPATH "$ORIGIN/../bin" INSTALL_RPATH "$ORIGIN/../bin")
  target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_options(${exe} PRIVATE -O1 -g1)
  corvanta_warnings(${exe})
  set(launcher /usr/bin/env AUL_OUTPUT=none QT_QPA_PLATFORM=offscreen CORVANTA_PROGRAM_DIR=${CORVANTA_PROGRAM_DIR} ${T_ENV})
  if(T_PER_CASE)
    # The environment reaches both test discovery and every run through /usr/bin/env as the test
    # launcher: gtest_discover_tests' ENVIRONMENT property loses all but the first variable.
    set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${T_LABEL} TIMEOUT 300)
  else()
    add_test(NAME ${exe} COMMAND ${launcher} $<TARGET_FILE:${exe}>)
    # Whole programs under a sanitizer on a busy two-core machine: generous, but a hang still ends.
    set_tests_properties(${exe} PROPERTIES LABELS ${T_LABEL} TIMEOUT 1800)
  endif()
endfunction()
