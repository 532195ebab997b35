# moc reads every header that a class's header includes, to find the macros it expands. The compiler's
# own headers (the standard library, the C library) declare none, yet they are most of what it reads:
# without them each moc run takes about a third of the time, and writes the same output.
# pelmox_moc_without_system_headers(<directory>) gives every AUTOMOC target under the directory that moc.
get_target_property(PELMOX_MOC Qt6::moc LOCATION)
list(TRANSFORM CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES PREPEND "\"-I" OUTPUT_VARIABLE PELMOX_MOC_SKIPPED)
list(TRANSFORM PELMOX_MOC_SKIPPED APPEND "\"")
list(JOIN PELMOX_MOC_SKIPPED "|" PELMOX_MOC_SKIPPED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc.sh.in ${CMAKE_BINARY_DIR}/moc-without-system-headers
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)

function(pelmox_moc_without_system_headers directory)
  # A compiler that names no directories of its own keeps moc as it is.
  if(NOT CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    return()
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-without-system-headers)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    pelmox_moc_without_system_headers(${subdirectory})
  endforeach()
endfunction()
