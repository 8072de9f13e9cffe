# Bitmap resources of the plug-in libraries, and programs the build runs on the building machine.

include(${CMAKE_CURRENT_LIST_DIR}/ZelBitmapSources.cmake)
set(ZEL_BITMAP_SOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZelBitmapSources.cmake)

# zel_add_bitmap_resources(<target> <number> <file> [<number> <file>]... [DEPENDS <target>...])
# Puts bitmap files (.bmp) into a library or program as resources of the given numbers, where
# platform::loadBitmap(hInstance, number) finds them:
#   win32   a resource script <target>_bitmaps.rc, compiled by windres into the DLL or program;
#   native  a source <target>_bitmaps.cpp that embeds the files in the shared object and
#           registers their table under the module's handle when the library is loaded.
# Relative file names are taken from the current build folder (artwork is made at build time).
# Files made during the build come from a custom target: name it after DEPENDS, so that they are
# made first; the library is rebuilt whenever one of them changes.
function(zel_add_bitmap_resources target)
  cmake_parse_arguments(RESOURCE "" "" "DEPENDS" ${ARGN})
  set(pairs ${RESOURCE_UNPARSED_ARGUMENTS})
  list(LENGTH pairs length)
  math(EXPR odd "${length} % 2")
  if(length EQUAL 0 OR odd)
    message(FATAL_ERROR "zel_add_bitmap_resources(${target}): give pairs of resource number and file")
  endif()
  string(MAKE_C_IDENTIFIER "${target}" symbolStem)

  set(files "")
  set(numbers "")
  math(EXPR last "${length} - 1")
  foreach(at RANGE 0 ${last} 2)
    math(EXPR next "${at} + 1")
    list(GET pairs ${at} number)
    list(GET pairs ${next} file)
    if(NOT number MATCHES "^[0-9]+$")
      message(FATAL_ERROR "zel_add_bitmap_resources(${target}): '${number}' is not a resource number")
    endif()
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND files "${file}")
    list(APPEND numbers "${number}")
  endforeach()

  if(WIN32)
    zel_bitmap_source(script rc ${symbolStem} numbers files)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.rc)
  else()
    zel_bitmap_source(script embedded ${symbolStem} numbers files)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.cpp)
  endif()

  file(CONFIGURE OUTPUT ${output} CONTENT "${script}" @ONLY)
  target_sources(${target} PRIVATE ${output})
  foreach(file ${files})
    if(NOT EXISTS ${file})
      set_source_files_properties(${file} PROPERTIES GENERATED ON)
    endif()
  endforeach()
  set_source_files_properties(${output} PROPERTIES OBJECT_DEPENDS "${files}")
  if(NOT WIN32)
    target_link_libraries(${target} PRIVATE zel_platform_window)
  endif()
  if(RESOURCE_DEPENDS)
    add_dependencies(${target} ${RESOURCE_DEPENDS})
  endif()
endfunction()

# zel_add_listed_bitmap_resources(<target> LIST <list> [SCALED] DEPENDS <target>...)
# The same for bitmaps that a build-time program draws, made by the custom target after DEPENDS:
# the program writes the list, one resource number a line, beside <number>.bmp, so that the
# numbers come from the program (which takes them from the layout it is compiled with) and from
# nowhere else. The source is written from the list at build time. Natively, SCALED embeds also
# <number>@1.5x.bmp and <number>@2x.bmp with the cells file cells.inc beside the list, which
# loadBitmap's bitmaps are drawn from at those scales (platform/headless/embedded_bitmaps.h).
function(zel_add_listed_bitmap_resources target)
  cmake_parse_arguments(RESOURCE "SCALED" "LIST" "DEPENDS" ${ARGN})
  if(NOT RESOURCE_LIST OR NOT RESOURCE_DEPENDS)
    message(FATAL_ERROR "zel_add_listed_bitmap_resources(${target}): give LIST and DEPENDS")
  endif()
  string(MAKE_C_IDENTIFIER "${target}" symbolStem)
  set(kinds embedded)
  set(outputs ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.cpp)
  if(WIN32)
    set(kinds rc)
    set(outputs ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.rc)
  elseif(RESOURCE_SCALED)
    list(APPEND kinds scaled)
    list(APPEND outputs ${CMAKE_CURRENT_BINARY_DIR}/${target}_scaled_bitmaps.cpp)
  endif()
  foreach(kind output IN ZIP_LISTS kinds outputs)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DKIND=${kind} -DSTEM=${symbolStem} -DLIST=${RESOURCE_LIST} -DOUTPUT=${output}
        -P ${ZEL_BITMAP_SOURCES_SCRIPT}
      DEPENDS ${RESOURCE_LIST} ${ZEL_BITMAP_SOURCES_SCRIPT}
      COMMENT "Listing the bitmap resources of ${target}"
      VERBATIM)
  endforeach()
  set_source_files_properties(${RESOURCE_LIST} PROPERTIES GENERATED ON)
  target_sources(${target} PRIVATE ${outputs})
  if(NOT WIN32)
    target_link_libraries(${target} PRIVATE zel_platform_window)
  endif()
  add_dependencies(${target} ${RESOURCE_DEPENDS})
endfunction()

# zel_add_host_tool(<name> SOURCES <file>... [DEPENDS <file>...] [OPTIONS <option>...])
# A program for the machine that runs the build, made with its own C++ compiler also in the cross
# build (where the project's compiler makes Windows programs). DEPENDS names further files it is
# made from (headers); OPTIONS go to the compiler and linker. Sets <name>_PATH in the caller to the
# program's file: custom commands run it as COMMAND ${<name>_PATH} and list it after DEPENDS, and
# the custom target that drives them depends on the target <name> (add_dependencies), so that
# parallel builds make the program once, before any of them runs it.
function(zel_add_host_tool name)
  cmake_parse_arguments(TOOL "" "" "SOURCES;DEPENDS;OPTIONS" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    find_program(ZEL_HOST_CXX NAMES g++ c++ REQUIRED)
    set(compiler ${ZEL_HOST_CXX})
  else()
    set(compiler ${CMAKE_CXX_COMPILER})
  endif()
  set(sources "")
  foreach(source ${TOOL_SOURCES} ${TOOL_DEPENDS})
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources "${source}")
  endforeach()
  set(compiled "")
  foreach(source ${TOOL_SOURCES})
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND compiled "${source}")
  endforeach()
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${program}
    COMMAND ${compiler} -std=c++20 -O2 -Wall -Wextra -I${PROJECT_SOURCE_DIR} ${compiled} -o ${program} ${TOOL_OPTIONS}
    DEPENDS ${sources}
    COMMENT "Building the build-time program ${name}"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${program})
  set(${name}_PATH ${program} PARENT_SCOPE)
endfunction()
