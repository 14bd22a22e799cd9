# vx_add_module(NAME UNITS unit.cpp... [LIBS lib...])
#
# Builds one deliverable, NAME.so in the plug-in folder, from the module's
# main.cpp, the shared driver and the named units (paths from the source
# root; generated sources by absolute path), and NAME_code: the same sources
# as a static library for tests.
function(vx_add_module name)
  cmake_parse_arguments(M "" "" "UNITS;LIBS" ${ARGN})
  set(sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp ${CMAKE_SOURCE_DIR}/operator/driver.cpp)
  foreach(unit ${M_UNITS})
    if(IS_ABSOLUTE ${unit})
      list(APPEND sources ${unit})
    else()
      list(APPEND sources ${CMAKE_SOURCE_DIR}/${unit})
    endif()
  endforeach()

  add_library(${name}_code STATIC ${sources})
  target_include_directories(${name}_code PUBLIC ${CMAKE_SOURCE_DIR})
  vx_module_code(${name}_code)
  target_link_libraries(${name}_code PUBLIC oplib oplibcommon ${M_LIBS})

  # Interim form until modules are embedded as images: the module's objects
  # are linked into the library, its own GetOperatorInfo renamed.
  add_library(${name}_objects OBJECT ${sources})
  target_include_directories(${name}_objects PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name}_objects PRIVATE ${VX_WARNINGS} ${VX_MODULE_FLAGS}
    -fvisibility=hidden)
  target_compile_definitions(${name}_objects PRIVATE GetOperatorInfo=moduleGetOperatorInfo)
  set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)

  add_library(${name} SHARED ${CMAKE_SOURCE_DIR}/wrapper/direct.cpp
    $<TARGET_OBJECTS:${name}_objects>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VX_WARNINGS} -fvisibility=hidden)
  target_link_libraries(${name} PRIVATE oplib oplibcommon ${M_LIBS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" POSITION_INDEPENDENT_CODE ON
    LIBRARY_OUTPUT_DIRECTORY ${VX_PLUGIN_DIR})
  set_property(GLOBAL APPEND PROPERTY VX_DELIVERABLES ${name})
endfunction()
