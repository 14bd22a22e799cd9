# Build rules shared by every folder: one warning list, the flags that keep
# module code inside the image subset, and the sanitizer switch.

set(VX_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wimplicit-fallthrough -Wvla -Wcast-align -Wformat=2
  -Werror)

# Module code: plain records and free functions, no runtime support beyond
# the services an image may import. -fwrapv makes 32-bit wrap-around defined.
set(VX_MODULE_FLAGS
  -O2 -fwrapv -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -fno-stack-protector -fno-threadsafe-statics -fno-common
  -fno-builtin-sin -fno-builtin-cos)

option(VX_SANITIZE "Instrument host code and directly linked module code" OFF)
option(VX_SANITIZE_THREAD "Instrument the library and its tests for data races" OFF)
set(VX_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)
if(VX_SANITIZE_THREAD)
  set(VX_SANITIZE ON)
  set(VX_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()

# i386 executables are not position independent: module code compiled
# -fno-pic is linked into the tests directly.
if(VX_I386)
  add_link_options(-no-pie)
endif()

# Instruments a target in the sanitizer builds.
function(vx_sanitize target)
  if(VX_SANITIZE)
    target_compile_options(${target} PRIVATE ${VX_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${VX_SANITIZE_FLAGS})
  endif()
endfunction()

# Host-side target: ordinary C++, instrumented in the sanitizer build.
# Large-file interfaces: without them a 32-bit readdir or stat fails on
# file systems with 64-bit inode numbers.
function(vx_host_target target)
  target_compile_options(${target} PRIVATE ${VX_WARNINGS})
  target_compile_definitions(${target} PRIVATE _FILE_OFFSET_BITS=64)
  if(VX_SANITIZE)
    target_compile_options(${target} PRIVATE ${VX_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${VX_SANITIZE_FLAGS})
  endif()
endfunction()

# Module code linked directly into tests and benchmarks (instrumented in the
# sanitizer build, unlike the same code inside an image).
function(vx_module_code target)
  target_compile_options(${target} PRIVATE ${VX_WARNINGS} ${VX_MODULE_FLAGS} -fno-pie)
  if(VX_SANITIZE)
    target_compile_options(${target} PRIVATE ${VX_SANITIZE_FLAGS})
  endif()
endfunction()

# Module code is compiled once per tree, each source file in an object
# library of its own that every image, module test library and unit library
# naming it shares. vx_unit_objects(OUT IMAGE|CODE source...) makes the
# missing ones and sets OUT to their objects (genex list) and OUT_TARGETS to
# their targets. IMAGE: as images hold it (never position independent, never
# instrumented). CODE: as tests and host programs link it directly, which is
# the image's own objects outside the sanitizer build. Sources are absolute
# paths in the source tree; AVX-512 files bring nothing to an i386 tree.
function(vx_unit_objects out kind)
  if(kind STREQUAL CODE AND NOT VX_SANITIZE)
    set(kind IMAGE)
  endif()
  set(objects)
  set(targets)
  foreach(source ${ARGN})
    if(source MATCHES "Avx512\\.cpp$" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
      continue()
    endif()
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${source})
    string(REGEX REPLACE "[/.]" "_" target ${path})
    string(TOLOWER "vx${kind}_${target}" target)
    if(NOT TARGET ${target})
      add_library(${target} OBJECT ${source})
      target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
      if(kind STREQUAL IMAGE)
        target_compile_options(${target} PRIVATE ${VX_WARNINGS} ${VX_MODULE_FLAGS} -fno-pic -fno-pie)
      else()
        vx_module_code(${target})
      endif()
      vx_simd_files(${target})
    endif()
    list(APPEND objects $<TARGET_OBJECTS:${target}>)
    list(APPEND targets ${target})
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
  set(${out}_TARGETS ${targets} PARENT_SCOPE)
endfunction()

# Test code: host-side, with line tables only (-g1), enough for backtraces
# and sanitizer reports, and a third cheaper to compile than full debug
# information for sources that expand many GoogleTest macros.
function(vx_test_code target)
  vx_host_target(${target})
  target_compile_options(${target} PRIVATE -g1)
endfunction()

# Tests that run for long (many processes, often under emulation) carry a
# cost, so that CTest starts them first even in a fresh tree, which has no
# timings of its own yet, rather than last with the cores otherwise idle.
set(VX_LONG_TEST_COST 100)

# Test executable registered with CTest. SHARDS n registers it as n CTest
# tests, name_1 ... name_n, each running its share of the cases (GoogleTest's
# sharding), so that CTest can run a long test's shares side by side. LONG
# gives each the cost of a long test.
function(vx_add_test name)
  cmake_parse_arguments(T "LONG" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vx_test_code(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VX_PLUGIN_DIR="${VX_PLUGIN_DIR}" VX_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(cost 0)
  if(T_LONG)
    set(cost ${VX_LONG_TEST_COST})
  endif()
  if(NOT T_SHARDS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES COST ${cost})
    return()
  endif()
  foreach(shard RANGE 1 ${T_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${name}_${shard} COMMAND ${name})
    set_tests_properties(${name}_${shard} PROPERTIES COST ${cost}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# Kernels for one instruction set live in files named after it
# (fooSsse3.cpp, fooAvx2.cpp, fooAvx512.cpp) and only those files are compiled
# with its flags; their callers ask the processor (yuv8SimdLevel) first. Such
# a file keeps its helpers file-local, so that no inline function compiled
# with wider instructions can be shared with code that runs anywhere.
# AVX-512 code exists only in x86-64 builds: an i386 target (the images)
# leaves its Avx512 files out.
function(vx_simd_files target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(source MATCHES "Ssse3\\.cpp$")
      set(flags -mssse3)
    elseif(source MATCHES "Avx2\\.cpp$")
      set(flags -mavx2)
    elseif(source MATCHES "Avx512\\.cpp$")
      set(flags -mavx512f -mavx512bw -mavx512vl -mavx512vbmi -mbmi2)
    else()
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS "${flags}")
    if(source MATCHES "Avx512\\.cpp$" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES
        HEADER_FILE_ONLY ON)
    endif()
  endforeach()
endfunction()

# Appends to the list `out` the instruction-set files of a unit (foo.cpp:
# fooSsse3.cpp, fooAvx2.cpp, fooAvx512.cpp beside it), so that naming the
# unit brings its kernels.
function(vx_unit_simd_files unit out)
  string(REGEX REPLACE "\\.cpp$" "" base ${unit})
  set(found ${${out}})
  foreach(set Ssse3 Avx2 Avx512)
    if(EXISTS ${base}${set}.cpp)
      list(APPEND found ${base}${set}.cpp)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
