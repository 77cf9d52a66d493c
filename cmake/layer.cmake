# kva_layer(NAME DIR DEPS...): a static library of every .cpp below DIR (subfolders included,
# except win32/: a Win32 backend is a library of its own, which the caller adds).
function(kva_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^${dir}/win32/")
  if(NOT sources)
    set(sources ${CMAKE_BINARY_DIR}/kva_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
