# `make package`: a Debian package of everything `cmake --install` puts in
# place, under /usr: vxhost, the library and its header, the MLT module and
# its metadata, the frei0r plug-ins, and the plug-ins with the 32-bit vxhost
# where the i386 tree was built. Dependencies come from the binaries
# (dpkg-shlibdeps) for the native parts; the 32-bit ones run with the i386
# C library and zlib, or under qemu-i386, so those are only suggested.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vxfx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "vxfx developers <vxfx@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Ten video operators for 8-bit YUV 4:2:2 fields: library, vxhost, MLT and frei0r plug-ins")
set(CPACK_PACKAGE_DESCRIPTION
  "Eight transitions and two effects for interlaced 4:2:2 video, byte-exact on every path: \
libvxfx (C API), vxhost, the MLT module vxfx (melt and editors on MLT) and frei0r plug-ins \
(FFmpeg, GStreamer, MLT).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libvxfx.so.1 lands in the library folder: ldconfig runs after install and removal.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libc6:i386, zlib1g:i386, libpng16-16:i386, qemu-user")
include(CPack)

# The package's documents: the README, the copyright and the changelog, in
# Debian's form (the changelog compressed, without a time stamp, so that one
# source makes one package).
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vxfx)
set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND ${VX_GZIP} -9nc ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/debian/copyright
  ${changelog} DESTINATION ${doc_dir})
