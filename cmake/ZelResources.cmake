# Bitmap resources of the plug-in libraries, and programs the build runs on the building machine.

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
    set(script "// Made by zel_add_bitmap_resources: the bitmap resources of ${target}.\n")
    foreach(number file IN ZIP_LISTS numbers files)
      string(APPEND script "${number} BITMAP \"${file}\"\n")
    endforeach()
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.rc)
  else()
    set(assembly "")
    set(declarations "")
    set(table "")
    foreach(number file IN ZIP_LISTS numbers files)
      set(symbol "zel_bitmap_${symbolStem}_${number}")
      string(APPEND assembly
        "    .balign 4\n"
        "    .globl ${symbol}\n    .hidden ${symbol}\n${symbol}:\n"
        "    .incbin \"${file}\"\n"
        "    .globl ${symbol}_end\n    .hidden ${symbol}_end\n${symbol}_end:\n")
      string(APPEND declarations
        "extern const unsigned char ${symbol}[] __attribute__((visibility(\"hidden\")));\n"
        "extern const unsigned char ${symbol}_end[] __attribute__((visibility(\"hidden\")));\n")
      string(APPEND table "    {${number}, ${symbol}, ${symbol}_end},\n")
    endforeach()
    list(LENGTH numbers count)
    set(script
"// Made by zel_add_bitmap_resources: the bitmap resources of ${target}, embedded.
#include \"platform/headless/embedded_bitmaps.h\"

asm(R\"(
    .section .rodata.zel_bitmaps,\"a\"
${assembly}    .previous
)\");

extern \"C\" {
${declarations}}

namespace {

const zel::platform::EmbeddedBitmap kBitmaps[] = {
${table}};

// Registered before the library's load notification runs, which may load bitmaps, and withdrawn
// after its unload notification.
__attribute__((constructor(101))) void registerBitmaps() { zel::platform::registerEmbeddedBitmaps(kBitmaps, ${count}); }
__attribute__((destructor(101))) void unregisterBitmaps() { zel::platform::unregisterEmbeddedBitmaps(kBitmaps); }

}  // namespace
")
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

# zel_add_scaled_bitmap_resources(<target> CELLS <cells file> <halves> <number> <file> [...]
#                                 [DEPENDS <target>...])
# Native libraries only: bitmap files drawn at a scale (halves: 3 for 1.5, 4 for 2) beside the
# resources of zel_add_bitmap_resources, which loadBitmap's bitmaps are drawn from at that scale
# (platform/headless/embedded_bitmaps.h). The cells file holds the rows {number, cell width, cell
# height} of a C++ table: the size in units of the pictures in each bitmap.
function(zel_add_scaled_bitmap_resources target)
  cmake_parse_arguments(RESOURCE "" "CELLS" "DEPENDS" ${ARGN})
  set(triples ${RESOURCE_UNPARSED_ARGUMENTS})
  list(LENGTH triples length)
  math(EXPR rest "${length} % 3")
  if(length EQUAL 0 OR rest OR NOT RESOURCE_CELLS)
    message(FATAL_ERROR "zel_add_scaled_bitmap_resources(${target}): give CELLS and triples of halves, number and file")
  endif()
  string(MAKE_C_IDENTIFIER "${target}" symbolStem)
  set(assembly "")
  set(declarations "")
  set(table "")
  set(files "")
  math(EXPR last "${length} - 1")
  foreach(at RANGE 0 ${last} 3)
    math(EXPR numberAt "${at} + 1")
    math(EXPR fileAt "${at} + 2")
    list(GET triples ${at} halves)
    list(GET triples ${numberAt} number)
    list(GET triples ${fileAt} file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND files "${file}")
    set(symbol "zel_scaled_bitmap_${symbolStem}_${number}_${halves}")
    string(APPEND assembly
      "    .balign 4\n"
      "    .globl ${symbol}\n    .hidden ${symbol}\n${symbol}:\n"
      "    .incbin \"${file}\"\n"
      "    .globl ${symbol}_end\n    .hidden ${symbol}_end\n${symbol}_end:\n")
    string(APPEND declarations
      "extern const unsigned char ${symbol}[] __attribute__((visibility(\"hidden\")));\n"
      "extern const unsigned char ${symbol}_end[] __attribute__((visibility(\"hidden\")));\n")
    string(APPEND table "    {${number}, ${halves}, ${symbol}, ${symbol}_end},\n")
  endforeach()
  math(EXPR count "${length} / 3")
  get_filename_component(cells "${RESOURCE_CELLS}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  set(script
"// Made by zel_add_scaled_bitmap_resources: the bitmaps of ${target} drawn at other scales, embedded.
#include \"platform/headless/embedded_bitmaps.h\"

#include <iterator>

asm(R\"(
    .section .rodata.zel_bitmaps,\"a\"
${assembly}    .previous
)\");

extern \"C\" {
${declarations}}

namespace {

const zel::platform::ScaledBitmap kScaledBitmaps[] = {
${table}};

const zel::platform::BitmapCells kCells[] = {
#include \"${cells}\"
};

// Registered with the library's own bitmaps, and withdrawn with them.
__attribute__((constructor(101))) void registerScaledBitmaps() {
  zel::platform::registerScaledBitmaps(kScaledBitmaps, ${count}, kCells, static_cast<int32_t>(std::size(kCells)));
}
__attribute__((destructor(101))) void unregisterScaledBitmaps() {
  zel::platform::unregisterScaledBitmaps(kScaledBitmaps);
}

}  // namespace
")
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_scaled_bitmaps.cpp)
  file(CONFIGURE OUTPUT ${output} CONTENT "${script}" @ONLY)
  target_sources(${target} PRIVATE ${output})
  foreach(file ${files} ${cells})
    if(NOT EXISTS ${file})
      set_source_files_properties(${file} PROPERTIES GENERATED ON)
    endif()
  endforeach()
  set_source_files_properties(${output} PROPERTIES OBJECT_DEPENDS "${files};${cells}")
  target_link_libraries(${target} PRIVATE zel_platform_window)
  if(RESOURCE_DEPENDS)
    add_dependencies(${target} ${RESOURCE_DEPENDS})
  endif()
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
