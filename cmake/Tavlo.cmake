# Helpers shared by every target. Sources are collected by folder so that a new
# file needs no CMake edit; CONFIGURE_DEPENDS re-globs on each build.

set(TAVLO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Unity builds: the sources of a target are compiled in groups, which parses the
# Qt and project headers once per group instead of once per file. A source's
# group follows from a hash of its path, so adding or removing a file leaves the
# other groups as they were (incremental builds and merges stay predictable).
# The files of a group share one translation unit: names in anonymous namespaces
# or declared `static` must differ between them. On a clash, give the helper a
# file-specific name (or move a shared one into a named helper); see README.
# The group files are written here rather than by CMake's UNITY_BUILD, which
# includes each source by its absolute path: that path reaches the object (in
# __FILE__ of every assertion), and a second clone of the project would miss
# ccache on every group. These include the sources by a path relative to the
# group file, the same in every clone.
# TAVLO_UNITY=OFF builds file by file.
option(TAVLO_UNITY "Compile sources in unity groups" ON)
set(TAVLO_UNITY_BATCH 8 CACHE STRING "Average number of library sources per unity group")
set(TAVLO_UNITY_TEST_BATCH 4 CACHE STRING "Average number of test sources per unity group")

# tavlo_unity(<target> <batch>): puts the target's .cpp sources into groups.
function(tavlo_unity target batch)
  if(NOT TAVLO_UNITY)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH srcs count)
  if(count LESS 2)
    return()
  endif()
  math(EXPR groups "(${count} + ${batch} - 1) / ${batch}")
  get_target_property(bindir ${target} BINARY_DIR)
  set(dir ${bindir}/${target}_unity)
  list(SORT srcs)
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(MD5 hash "${rel}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR group "0x${hash} % ${groups}")
    file(RELATIVE_PATH inc ${dir} ${src})
    string(APPEND content_${group} "#include \"${inc}\"\n")
  endforeach()
  math(EXPR last "${groups} - 1")
  set(group_files "")
  foreach(group RANGE ${last})
    if(NOT DEFINED content_${group})
      continue()
    endif()
    # Written only when the text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${dir}/g${group}.cpp CONTENT "${content_${group}}" @ONLY)
    list(APPEND group_files ${dir}/g${group}.cpp)
  endforeach()
  set_source_files_properties(${group_files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
  # The sources leave the target, compiled only through their group, except
  # those that include moc output themselves: moc must still read them. Those
  # are marked header-only, a mark that holds for every target of the folder,
  # so it is kept off sources that other targets compile themselves.
  set(moc_readers "")
  foreach(src IN LISTS srcs)
    file(STRINGS ${src} moc_include REGEX "^#include \"([^\"]*\\.moc|moc_[^\"]*\\.cpp)\"")
    if(moc_include)
      list(APPEND moc_readers ${src})
    endif()
  endforeach()
  get_target_property(all ${target} SOURCES)
  list(REMOVE_ITEM all ${srcs})
  set_property(TARGET ${target} PROPERTY SOURCES ${all} ${moc_readers} ${group_files})
  if(moc_readers)
    set_source_files_properties(${moc_readers} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
endfunction()

# A faster linker when one is installed (scripts/install-deps brings mold).
if(NOT DEFINED TAVLO_LINKER)
  find_program(TAVLO_MOLD mold)
  find_program(TAVLO_LLD ld.lld)
  if(TAVLO_MOLD)
    set(TAVLO_LINKER mold)
  elseif(TAVLO_LLD)
    set(TAVLO_LINKER lld)
  else()
    set(TAVLO_LINKER "")
  endif()
  set(TAVLO_LINKER "${TAVLO_LINKER}" CACHE STRING "Linker passed as -fuse-ld (empty: default)")
endif()
if(TAVLO_LINKER)
  add_link_options(-fuse-ld=${TAVLO_LINKER})
endif()
# Every test and peer program links the whole program with its debug information;
# compressed, a Debug tree takes a fraction of the disk.
add_link_options($<$<CONFIG:Debug>:LINKER:--compress-debug-sections=zlib>)

set(TAVLO_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
  <QtCore/QObject> <QtCore/QVariant> <QtCore/QByteArray> <QtCore/QPointer>
  <memory> <vector> <string> <functional> <stdexcept> <algorithm> <map> <optional>)

# tavlo_precompile(<target> <kind> headers...): the first target of a kind
# (libraries, test suites) precompiles the headers and the others reuse its
# header: the headers are only Qt and standard ones, so one serves every
# target of the kind, and the build keeps one large .gch per kind, not one per
# target.
function(tavlo_precompile target kind)
  get_property(owner GLOBAL PROPERTY ${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ${kind} ${target})
  endif()
endfunction()

# tavlo_add_library(<folder> [DEPS targets...])
function(tavlo_add_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
  set(target tavlo_${folder})
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(NOT srcs)
    # A layer without code yet still links, so higher layers can name it.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${TAVLO_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  tavlo_precompile(${target} TAVLO_LIB_PCH ${TAVLO_PCH_HEADERS})
  tavlo_unity(${target} ${TAVLO_UNITY_BATCH})
  target_compile_definitions(${target} PUBLIC
    TAVLO_VERSION_TEXT="${PROJECT_VERSION}")
endfunction()

# tavlo_add_test_suite(<folder> [WHOLE_RUN] [UNITY_BATCH n] [DEPS targets...]):
# tests/<folder>/**.cpp into one GoogleTest executable; every test runs as its own CTest
# case. WHOLE_RUN adds <folder>.WholeSuiteShuffled: every test in one process, in a fixed
# shuffled order, so that a test depending on what another left behind fails.
set(TAVLO_TEST_FONTS_CONFIG ${PROJECT_SOURCE_DIR}/tests/support/fonts.conf)
# Every test of the calling folder, the programs it starts included, sees the
# same fonts on every machine (the suites' own cases get them below).
function(tavlo_fix_test_fonts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "FONTCONFIG_FILE=${TAVLO_TEST_FONTS_CONFIG}")
  endforeach()
endfunction()
function(tavlo_add_test_suite folder)
  cmake_parse_arguments(ARG "WHOLE_RUN" "UNITY_BATCH" "DEPS" ${ARGN})
  if(NOT ARG_UNITY_BATCH)
    set(ARG_UNITY_BATCH ${TAVLO_UNITY_TEST_BATCH})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(target tavlo_${folder}_tests)
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${TAVLO_WARNINGS})
  target_link_libraries(${target} PRIVATE tavlo_test_support ${ARG_DEPS} GTest::gmock)
  tavlo_precompile(${target} TAVLO_TEST_PCH ${TAVLO_PCH_HEADERS} <gtest/gtest.h>)
  tavlo_unity(${target} ${ARG_UNITY_BATCH})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVLO_SOURCE_DIR=${PROJECT_SOURCE_DIR};FONTCONFIG_FILE=${TAVLO_TEST_FONTS_CONFIG}"
               TIMEOUT 300)
  if(ARG_WHOLE_RUN)
    add_test(NAME ${folder}.WholeSuiteShuffled COMMAND ${target} --gtest_shuffle --gtest_random_seed=51)
    set_tests_properties(${folder}.WholeSuiteShuffled PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVLO_SOURCE_DIR=${PROJECT_SOURCE_DIR};FONTCONFIG_FILE=${TAVLO_TEST_FONTS_CONFIG}" TIMEOUT 900)
  endif()
endfunction()
