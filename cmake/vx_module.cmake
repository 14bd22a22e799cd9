# vx_add_module(NAME UNITS unit.cpp... [LIBS lib...])
#
# Builds one deliverable, NAME.so in the plug-in folder, from the module's
# main.cpp, the shared driver, the processor check and the named units
# (paths from the source root, each bringing its instruction-set files;
# generated sources by absolute path), and NAME_code: the same sources as a
# static library for tests. The units are compiled once per tree for every
# module that names them.
#
# The deliverable is the wrapper plus the module's embedded image: the units
# compiled with the image flags, combined with `ld -r`, packed by vxpack into
# images/NAME.aout and a C++ array, which is linked with vxwrap. LIBS are
# linked into both; a module whose image imports uncompress names zlib
# (ZLIB::ZLIB) there, or its plug-in does not link.
#
# A module whose description the plug-in contract cannot carry (a map
# parameter: descriptionFitsContract) builds no plug-in and nothing here;
# the library still has it.
function(vx_add_module name)
  cmake_parse_arguments(M "" "" "UNITS;LIBS" ${ARGN})
  vx_description_fits_contract(${name} fits)
  if(NOT fits)
    message(STATUS "${name}: no plug-in (its parameters do not fit the plug-in contract)")
    return()
  endif()
  # The module's own sources (main.cpp, generated data) and the shared units,
  # whose objects every module naming them shares (vx_unit_objects).
  set(own ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  set(units ${CMAKE_SOURCE_DIR}/operator/driver.cpp ${CMAKE_SOURCE_DIR}/operator/driverJob.cpp
    ${CMAKE_SOURCE_DIR}/yuv8/yuv8Cpu.cpp)
  foreach(unit ${M_UNITS})
    if(IS_ABSOLUTE ${unit})
      list(APPEND own ${unit})
    else()
      list(APPEND units ${CMAKE_SOURCE_DIR}/${unit})
      vx_unit_simd_files(${CMAKE_SOURCE_DIR}/${unit} units)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES units)

  # Image code: never position independent, never instrumented.
  add_library(${name}_image_objects OBJECT ${own})
  target_include_directories(${name}_image_objects PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name}_image_objects PRIVATE ${VX_WARNINGS} ${VX_MODULE_FLAGS}
    -fno-pic -fno-pie)
  target_link_libraries(${name}_image_objects PRIVATE ${M_LIBS})
  vx_unit_objects(unit_objects IMAGE ${units})
  set(image_objects $<TARGET_OBJECTS:${name}_image_objects> ${unit_objects})

  # The code for tests: the image's own objects, or in the sanitizer build
  # the same sources instrumented.
  if(VX_SANITIZE)
    vx_unit_objects(code_objects CODE ${units})
    add_library(${name}_code STATIC ${own} ${code_objects})
    vx_module_code(${name}_code)
  else()
    add_library(${name}_code STATIC ${image_objects})
  endif()
  target_include_directories(${name}_code PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_code PUBLIC oplib oplibcommon ${M_LIBS})

  set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}_image.o)
  set(image ${VX_IMAGE_DIR}/${name}.aout)
  set(array ${CMAKE_CURRENT_BINARY_DIR}/${name}_image.cpp)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_LINKER} -r -m elf_i386 -o ${object} ${image_objects}
    DEPENDS ${name}_image_objects ${unit_objects_TARGETS} ${image_objects}
    COMMENT "Combining the image objects of ${name}" COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_command(OUTPUT ${image} ${array}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VX_IMAGE_DIR}
    COMMAND vxpack ${object} ${image} ${array}
    DEPENDS vxpack ${object}
    COMMENT "Packing the image of ${name}" VERBATIM)

  add_library(${name} SHARED ${array})
  vx_host_target(${name})
  target_link_libraries(${name} PRIVATE vxwrap vxloader oplib oplibcommon ${M_LIBS})
  set(exports ${CMAKE_SOURCE_DIR}/wrapper/exports.map)
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--version-script=${exports})
  set_target_properties(${name} PROPERTIES PREFIX "" POSITION_INDEPENDENT_CODE ON
    LINK_DEPENDS ${exports} LIBRARY_OUTPUT_DIRECTORY ${VX_PLUGIN_DIR})
  set_property(GLOBAL APPEND PROPERTY VX_DELIVERABLES ${name})
endfunction()

# Sets VAR to whether modules/NAME/description.h passes
# descriptionFitsContract, asked of the compiler when the build is
# configured; the answer is kept per content of the description.
function(vx_description_fits_contract name var)
  set(description ${CMAKE_SOURCE_DIR}/modules/${name}/description.h)
  file(SHA1 ${description} hash)
  set(answer VX_CONTRACT_FITS_${name}_${hash})
  if(NOT DEFINED ${answer})
    set(dir ${CMAKE_BINARY_DIR}/contractChecks/${name})
    file(WRITE ${dir}/check.cpp "#include \"modules/${name}/description.h\"\n"
      "static_assert(descriptionFitsContract(${name}::description));\n")
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    try_compile(fits ${dir}/build SOURCES ${dir}/check.cpp
      CMAKE_FLAGS -DINCLUDE_DIRECTORIES=${CMAKE_SOURCE_DIR}
      CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
    set(${answer} ${fits} CACHE INTERNAL "")
  endif()
  set(${var} ${${answer}} PARENT_SCOPE)
endfunction()
