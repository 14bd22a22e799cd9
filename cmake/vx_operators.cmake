# The operators are the module folders that hold a description.h: nothing
# else names them. VX_OPERATORS lists their names, and
# ${VX_GENERATED_DIR}/vxOperatorList.h includes every description and names
# the folders for VX_FOR_EACH_OPERATOR(X). A new folder is found when the
# build runs again.
# VX_ROOT: the source tree's root, where it is not this project's (fuzz/).
if(NOT VX_ROOT)
  set(VX_ROOT ${CMAKE_SOURCE_DIR})
endif()
file(GLOB vx_descriptions CONFIGURE_DEPENDS ${VX_ROOT}/modules/*/description.h)
set(VX_OPERATORS)
set(vx_includes "")
set(vx_names "")
foreach(description ${vx_descriptions})
  get_filename_component(folder ${description} DIRECTORY)
  get_filename_component(name ${folder} NAME)
  list(APPEND VX_OPERATORS ${name})
  string(APPEND vx_includes "#include \"modules/${name}/description.h\"\n")
  string(APPEND vx_names " X(${name})")
endforeach()
set(VX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${VX_GENERATED_DIR}/vxOperatorList.h @ONLY CONTENT
"// Made by the build from the module folders: every operator's description.
#ifndef VX_GENERATED_OPERATORLIST_H
#define VX_GENERATED_OPERATORLIST_H

@vx_includes@
#define VX_FOR_EACH_OPERATOR(X)@vx_names@

#endif
")
