# Helpers shared by the folders' CMakeLists.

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
  else()
    # A folder whose first sources are still to come: headers only for now.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# tsy_add_tests(LIBRARY LINKS lib...): one test program per *_test.cpp in the
# current folder, so that ctest runs them in parallel and a failing file is
# easy to spot. Window tests run on Qt's offscreen platform; a test named
# *_gl_test.cpp runs under xvfb-run instead.
function(tsy_add_tests library)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${test})
    target_link_libraries(${target} PRIVATE ${library} ${ARG_LINKS} tsy_testing GTest::gtest_main GTest::gmock)
    # The test framework's macros take long to optimise and the code under
    # test is in the libraries: test files need little optimising.
    target_compile_options(${target} PRIVATE -O1)
    if(stem MATCHES "_gl_test$")
      # Tests that draw with OpenGL need a real X server: ctest starts them
      # under a virtual one (Mesa's software renderer), so a plain ctest run
      # passes them too.
      add_test(NAME ${target} COMMAND xvfb-run -a $<TARGET_FILE:${target}>)
      set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;TSY_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        TIMEOUT 300)
    else()
      add_test(NAME ${target} COMMAND ${target})
      set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TSY_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        TIMEOUT 300)
    endif()
  endforeach()
endfunction()
