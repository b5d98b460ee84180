# Helpers shared by every target. Sources are collected by folder so that a new
# file needs no CMake edit; CONFIGURE_DEPENDS re-globs on each build.

set(TAVLO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

set(TAVLO_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
  <QtCore/QObject> <QtCore/QVariant> <QtCore/QByteArray> <QtCore/QPointer>
  <memory> <vector> <string> <functional> <stdexcept> <algorithm> <map> <optional>)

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
  target_precompile_headers(${target} PRIVATE ${TAVLO_PCH_HEADERS})
  target_compile_definitions(${target} PUBLIC
    TAVLO_VERSION_TEXT="${PROJECT_VERSION}")
endfunction()

# tavlo_add_test_suite(<folder> [WHOLE_RUN] [DEPS targets...]): tests/<folder>/**.cpp
# into one GoogleTest executable; every test runs as its own CTest case. WHOLE_RUN adds
# <folder>.WholeSuiteShuffled: every test in one process, in a fixed shuffled order, so
# that a test depending on what another left behind fails.
function(tavlo_add_test_suite folder)
  cmake_parse_arguments(ARG "WHOLE_RUN" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(target tavlo_${folder}_tests)
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${TAVLO_WARNINGS})
  target_link_libraries(${target} PRIVATE tavlo_test_support ${ARG_DEPS} GTest::gmock)
  target_precompile_headers(${target} PRIVATE ${TAVLO_PCH_HEADERS} <gtest/gtest.h>)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVLO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               TIMEOUT 300)
  if(ARG_WHOLE_RUN)
    add_test(NAME ${folder}.WholeSuiteShuffled COMMAND ${target} --gtest_shuffle --gtest_random_seed=51)
    set_tests_properties(${folder}.WholeSuiteShuffled PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVLO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 900)
  endif()
endfunction()
