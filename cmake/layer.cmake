# kva_layer(NAME DIR DEPS...): a static library of every .cpp below DIR (subfolders included,
# except those named posix/win32/headless-free exclusions the caller handles itself).
function(kva_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_BINARY_DIR}/kva_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
