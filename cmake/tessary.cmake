# Helpers shared by the folders' CMakeLists.

# The headers precompiled for every library, and for those that link Qt
# Widgets: the ones most of their sources include.
set(TSY_STD_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <iostream> <limits> <map> <memory> <optional> <ostream> <set> <sstream>
    <string> <string_view> <utility> <vector>)
set(TSY_QT_WIDGETS_HEADERS <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QLabel> <QLineEdit> <QPainter> <QPushButton> <QRadioButton> <QVBoxLayout> <QWidget>)

# tsy_add_library(NAME LINKS lib...): a static library of every .cpp in the
# current folder except the tests, benchmarks and fuzz targets beside them.
function(tsy_add_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_(test|bench|fuzz)\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    # Parsing the standard library's headers (and Qt's, in the window
    # libraries) takes most of a source's compile time in a clean build:
    # they are parsed once per library instead. Qt's headers stay out of the
    # other libraries, whose rule engine's headers use a name Qt defines as a
    # macro. A compiler cache (a compiler launcher) cannot reuse a compile
    # that reads a precompiled header, and serves repeated builds better:
    # with one, nothing is precompiled.
    if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
      set(precompiled ${TSY_STD_HEADERS})
      if(Qt6::Widgets IN_LIST ARG_LINKS)
        list(APPEND precompiled ${TSY_QT_WIDGETS_HEADERS})
      endif()
      target_precompile_headers(${name} PRIVATE ${precompiled})
    endif()
  else()
    # A folder whose first sources are still to come: headers only for now.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# tsy_add_tests(LIBRARY LINKS lib...): the current folder's tests in one
# program, <folder>_tests, linked once, plus <folder>_gl_tests for the
# *_gl_test.cpp files, which draw with OpenGL and need a real X server: ctest
# starts those under a virtual one (Mesa's software renderer), so a plain
# ctest run passes them too; the others run on Qt's offscreen platform.
# ctest still holds one entry per test file, named <folder>_<file stem> as
# before, which runs the program on that file's suites alone: a failing file
# is easy to spot, ctest runs the files in parallel, and each file's tests
# run in a process of their own. The program's name is returned in
# TSY_TEST_PROGRAM (TSY_GL_TEST_PROGRAM), for folders that add to it.
#
# The test files are compiled TSY_TEST_BATCH at a time as one unit, which
# parses the folder's headers once per batch instead of once per file. So
# that files can share a unit and a program, every test file
#  - puts everything after its includes in a namespace named after the file
#    (`namespace select_tool_test { ... }  // namespace select_tool_test`;
#    a file whose name starts with a digit prefixes a `t`), with no static
#    functions at file scope and no `using namespace` outside it;
#  - names TEST suites that no other test file of its folder uses (configure
#    fails naming both files when two share one);
#  - sets up process-wide state its tests need before each of them
#    (testing/before_each_test_of.h), never in a static initialiser or a global
#    test environment: those run in every file's processes;
#  - leaves the process as it found it, so that the program passes run whole.
# A file whose tests need a process in which nothing ran before them (the
# first use of something process-wide) is named after ALONE and gets a
# program of its own, <folder>_<file stem>s.
set(TSY_TEST_BATCH 16 CACHE STRING "How many test files are compiled as one unit")

function(tsy_add_tests library)
  cmake_parse_arguments(ARG "" "" "LINKS;ALONE" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  # The program is named after the folder's path (app/tools -> app_tools_tests),
  # which, unlike its last part, no other folder shares.
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" program ${path})
  set(plain ${tests})
  list(FILTER plain EXCLUDE REGEX "_gl_test\\.cpp$")
  set(gl ${tests})
  list(FILTER gl INCLUDE REGEX "_gl_test\\.cpp$")
  set(kinds plain gl)
  foreach(file ${ARG_ALONE})
    get_filename_component(stem ${file} NAME_WE)
    set(alone_${stem} ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    list(REMOVE_ITEM plain ${alone_${stem}})
    list(APPEND kinds ${stem})
  endforeach()
  _tsy_check_suites("${tests}")
  foreach(kind ${kinds})
    if(kind STREQUAL "gl" OR kind STREQUAL "plain")
      set(files ${${kind}})
    else()
      set(files ${alone_${kind}})
    endif()
    if(NOT files)
      continue()
    endif()
    if(kind STREQUAL "gl")
      set(target ${program}_gl_tests)
      set(TSY_GL_TEST_PROGRAM ${target} PARENT_SCOPE)
    elseif(kind STREQUAL "plain")
      set(target ${program}_tests)
      set(TSY_TEST_PROGRAM ${target} PARENT_SCOPE)
    else()
      set(target ${program}_${kind}s)
    endif()
    add_executable(${target} ${files})
    target_link_libraries(${target} PRIVATE ${library} ${ARG_LINKS} tsy_testing GTest::gtest_main GTest::gmock)
    # The test framework's macros take long to optimise and the code under
    # test is in the libraries: test files need little optimising.
    target_compile_options(${target} PRIVATE -O1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TSY_TEST_BATCH})
    foreach(test ${files})
      get_filename_component(stem ${test} NAME_WE)
      _tsy_test_filter(${test} filter)
      if(kind STREQUAL "gl")
        add_test(NAME ${folder}_${stem} COMMAND xvfb-run -a $<TARGET_FILE:${target}> --gtest_filter=${filter})
        set(platform xcb)
      else()
        add_test(NAME ${folder}_${stem} COMMAND ${target} --gtest_filter=${filter})
        set(platform offscreen)
      endif()
      set(environment "QT_QPA_PLATFORM=${platform};TSY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
      # The leak checker of this compiler's address sanitizer follows the
      # thread-local blocks of libraries loaded at run time (Qt's picture
      # plugins) through __tls_get_addr, and with this C library can note a
      # block at an address that is none: it then crashes scanning it as the
      # program ends ("Tracer caught signal 11"), depending only on how the
      # program happens to be laid out. Left unfollowed, those blocks are no
      # roots of the leak scan; nothing of ours keeps memory only there.
      if(TSY_SANITIZE)
        list(APPEND environment "ASAN_OPTIONS=intercept_tls_get_addr=0")
      endif()
      # A filter that matched nothing would pass silently: a file whose suites
      # were misread fails instead.
      set_tests_properties(${folder}_${stem} PROPERTIES
        ENVIRONMENT "${environment}"
        FAIL_REGULAR_EXPRESSION "Running 0 tests from"
        TIMEOUT 300)
    endforeach()
  endforeach()
endfunction()

# The TEST suites `file` defines, as a --gtest_filter value. Parametrised
# suites run as Prefix/Suite.Test/N, typed ones as Suite/N.Test.
function(_tsy_test_filter file out)
  _tsy_suites(${file} suites)
  set(patterns)
  foreach(entry ${suites})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 macro)
    list(GET parts 1 suite)
    if(macro STREQUAL "TEST_P")
      list(APPEND patterns "*/${suite}.*")
    elseif(macro STREQUAL "TYPED_TEST")
      list(APPEND patterns "${suite}/*")
    elseif(macro STREQUAL "TYPED_TEST_P")
      list(APPEND patterns "*/${suite}/*")
    else()
      list(APPEND patterns "${suite}.*")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# `file`'s suites as MACRO:Suite entries.
function(_tsy_suites file out)
  file(READ ${file} text)
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*[A-Za-z0-9_]+[ \t\r\n]*,"
         found "${text}")
  set(suites)
  foreach(match ${found})
    string(REGEX REPLACE "^.*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*([A-Za-z0-9_]+).*$" "\\1:\\2"
           entry "${match}")
    list(APPEND suites ${entry})
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${out} ${suites} PARENT_SCOPE)
endfunction()

# Fails configuring when two test files of one folder define the same suite:
# in one program their tests would merge, and each file's ctest entry would
# run the other's too.
function(_tsy_check_suites tests)
  set(owners)
  foreach(test ${tests})
    _tsy_suites(${test} suites)
    get_filename_component(name ${test} NAME)
    set(seen)
    foreach(entry ${suites})
      string(REGEX REPLACE "^[A-Z_]+:" "" suite ${entry})
      if(suite IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${suite})
      if(DEFINED _tsy_owner_${suite})
        message(FATAL_ERROR "Test suite ${suite} is defined in both ${_tsy_owner_${suite}} and ${name} "
                            "in ${CMAKE_CURRENT_SOURCE_DIR}: the folder's test files share one program, "
                            "so each needs suite names of its own.")
      endif()
      set(_tsy_owner_${suite} ${name})
    endforeach()
  endforeach()
endfunction()
