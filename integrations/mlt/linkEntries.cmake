# Links every entry of FROM matching PATTERN into TO, leaving entries TO
# already has (the module's own) alone. Entries whose name holds "vxfx" are
# an installed vxfx, never the build's: they are not linked, and a link to
# one left by an earlier build is removed, so that nothing of the build is
# read from or written into an installed package.
file(MAKE_DIRECTORY ${TO})
file(GLOB stale LIST_DIRECTORIES true ${TO}/*vxfx*)
foreach(entry ${stale})
  if(IS_SYMLINK ${entry})
    file(REMOVE ${entry})
  endif()
endforeach()
file(GLOB entries LIST_DIRECTORIES true ${FROM}/${PATTERN})
foreach(entry ${entries})
  get_filename_component(name ${entry} NAME)
  if(NOT name MATCHES "vxfx" AND NOT EXISTS ${TO}/${name} AND NOT IS_SYMLINK ${TO}/${name})
    file(CREATE_LINK ${entry} ${TO}/${name} SYMBOLIC)
  endif()
endforeach()
