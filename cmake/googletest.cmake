# Natively the system's GoogleTest is used; the Windows build compiles the sources that Debian's
# googletest package ships, with the cross compiler.
if(WIN32)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Newer googletest sources define the namespaced aliases themselves.
  foreach(kva_gtest_target gtest gtest_main gmock)
    if(NOT TARGET GTest::${kva_gtest_target})
      add_library(GTest::${kva_gtest_target} ALIAS ${kva_gtest_target})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# kva_add_test(NAME SOURCES... LIBS ...): one test program, its cases registered with ctest.
function(kva_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(WIN32)
    # Windows test programs run under Wine from tests/wine/run_tests.sh.
    return()
  endif()
  if(KVA_SANITIZE)
    # Runs each case through a wrapper that repeats it only when LeakSanitizer's tracer crashed.
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/sanitizer_retry.sh)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
