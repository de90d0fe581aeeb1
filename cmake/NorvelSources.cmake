# Source collection: every .cpp of a folder, with the platform layers picked by suffix.
# A file ending in -win32.cpp is built only for Windows, one ending in -posix.cpp only
# elsewhere, so a new platform layer needs no edit here.
function(nv_collect out dir)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(WIN32)
    list(FILTER files EXCLUDE REGEX "-posix\\.cpp$")
  else()
    list(FILTER files EXCLUDE REGEX "-win32\\.cpp$")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
