# Links every entry of FROM matching PATTERN into TO, leaving entries TO
# already has (the module's own) alone.
file(MAKE_DIRECTORY ${TO})
file(GLOB entries LIST_DIRECTORIES true ${FROM}/${PATTERN})
foreach(entry ${entries})
  get_filename_component(name ${entry} NAME)
  if(NOT EXISTS ${TO}/${name} AND NOT IS_SYMLINK ${TO}/${name})
    file(CREATE_LINK ${entry} ${TO}/${name} SYMBOLIC)
  endif()
endforeach()
