# footplate_add_subdirs(): adds every folder below the current one that has a CMakeLists.txt,
# so that a new suite or benchmark folder needs no edit here. Folders between are plain folders.
function(footplate_add_subdirs)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list IN LISTS lists)
    get_filename_component(dir ${list} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
