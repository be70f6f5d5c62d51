# agency_library(NAME DIRS dir... DEPS target...): a static library of every .cpp below the dirs.
function(agency_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS} Threads::Threads)
  endif()
endfunction()

# agency_test_dir(DIR LIB): one GoogleTest executable of every .cpp in tests/DIR (recursively).
function(agency_test_dir dir lib)
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT s)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${dir}")
  add_executable(${tname} ${s})
  target_include_directories(${tname} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${tname} PRIVATE ${lib} agency_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # One variable per property: gtest_discover_tests splits a property value at its semicolons,
  # so "A=..;B=.." in ENVIRONMENT would set A alone.
  gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "AGENCY_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "AGENCY_BUILD_DIR=set:${PROJECT_BINARY_DIR}")
endfunction()
