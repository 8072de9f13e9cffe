# The sources that make bitmap files resources of a library or program (ZelResources.cmake says
# where they are used), written by these functions alone: at configure time for bitmaps whose
# numbers the build knows, and, run as a script, at build time from the list of resource numbers
# a build-time program wrote beside the bitmaps it drew:
#
#   cmake -DKIND=rc|embedded|scaled -DSTEM=<symbol stem> -DLIST=<list> -DOUTPUT=<source> -P ZelBitmapSources.cmake
#
# The list holds one resource number a line; the bitmaps are <number>.bmp beside it (scaled:
# <number>@1.5x.bmp and <number>@2x.bmp, with their cells in cells.inc beside it).

# The assembly that puts each file of the list `files_var` between the symbols <symbol> and
# <symbol>_end of the list `symbols_var`, and the C++ declarations of those symbols, into the
# variable `out`: the part every embedding source shares.
function(zel_embedded_files out symbols_var files_var)
  set(symbols ${${symbols_var}})
  set(files ${${files_var}})
  set(assembly "")
  set(declarations "")
  foreach(symbol file IN ZIP_LISTS symbols files)
    string(APPEND assembly
      "    .balign 4\n"
      "    .globl ${symbol}\n    .hidden ${symbol}\n${symbol}:\n"
      "    .incbin \"${file}\"\n"
      "    .globl ${symbol}_end\n    .hidden ${symbol}_end\n${symbol}_end:\n")
    string(APPEND declarations
      "extern const unsigned char ${symbol}[] __attribute__((visibility(\"hidden\")));\n"
      "extern const unsigned char ${symbol}_end[] __attribute__((visibility(\"hidden\")));\n")
  endforeach()
  set(${out}
"asm(R\"(
    .section .rodata.zel_bitmaps,\"a\"
${assembly}    .previous
)\");

extern \"C\" {
${declarations}}" PARENT_SCOPE)
endfunction()

# The source of `kind` (rc: a resource script for windres; embedded: a C++ source that embeds the
# files natively) that makes the files of the list `files_var` resources under the numbers of the
# list `numbers_var`, into the variable `out`. `stem` makes the source's symbols unique.
function(zel_bitmap_source out kind stem numbers_var files_var)
  set(numbers ${${numbers_var}})
  set(files ${${files_var}})
  if(kind STREQUAL "rc")
    set(script "// Made by zel_add_bitmap_resources: the bitmap resources of ${stem}.\n")
    foreach(number file IN ZIP_LISTS numbers files)
      string(APPEND script "${number} BITMAP \"${file}\"\n")
    endforeach()
    set(${out} "${script}" PARENT_SCOPE)
    return()
  endif()
  set(symbols "")
  set(table "")
  foreach(number IN LISTS numbers)
    set(symbol "zel_bitmap_${stem}_${number}")
    list(APPEND symbols ${symbol})
    string(APPEND table "    {${number}, ${symbol}, ${symbol}_end},\n")
  endforeach()
  zel_embedded_files(embedded symbols files)
  list(LENGTH numbers count)
  set(${out}
"// Made by zel_add_bitmap_resources: the bitmap resources of ${stem}, embedded.
#include \"platform/headless/embedded_bitmaps.h\"

${embedded}

namespace {

const zel::platform::EmbeddedBitmap kBitmaps[] = {
${table}};

// Registered before the library's load notification runs, which may load bitmaps, and withdrawn
// after its unload notification.
__attribute__((constructor(101))) void registerBitmaps() { zel::platform::registerEmbeddedBitmaps(kBitmaps, ${count}); }
__attribute__((destructor(101))) void unregisterBitmaps() { zel::platform::unregisterEmbeddedBitmaps(kBitmaps); }

}  // namespace
" PARENT_SCOPE)
endfunction()

# The native source that embeds bitmap files drawn at a scale: the lists `halves_var` (3 for 1.5,
# 4 for 2), `numbers_var` and `files_var`, one entry per file, and the cells file `cells`, into
# the variable `out`.
function(zel_scaled_bitmap_source out stem halves_var numbers_var files_var cells)
  set(halves ${${halves_var}})
  set(numbers ${${numbers_var}})
  set(files ${${files_var}})
  set(symbols "")
  set(table "")
  foreach(half number IN ZIP_LISTS halves numbers)
    set(symbol "zel_scaled_bitmap_${stem}_${number}_${half}")
    list(APPEND symbols ${symbol})
    string(APPEND table "    {${number}, ${half}, ${symbol}, ${symbol}_end},\n")
  endforeach()
  zel_embedded_files(embedded symbols files)
  list(LENGTH numbers count)
  set(${out}
"// Made by zel_add_scaled_bitmap_resources: the bitmaps of ${stem} drawn at other scales, embedded.
#include \"platform/headless/embedded_bitmaps.h\"

#include <iterator>

${embedded}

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
" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(STRINGS ${LIST} listed REGEX "^[0-9]+$")
  if(NOT listed)
    message(FATAL_ERROR "${LIST}: no resource numbers")
  endif()
  get_filename_component(folder ${LIST} DIRECTORY)
  set(numbers "")
  set(files "")
  set(halves "")
  foreach(number ${listed})
    if(KIND STREQUAL "scaled")
      list(APPEND halves 3 4)
      list(APPEND numbers ${number} ${number})
      list(APPEND files ${folder}/${number}@1.5x.bmp ${folder}/${number}@2x.bmp)
    else()
      list(APPEND numbers ${number})
      list(APPEND files ${folder}/${number}.bmp)
    endif()
  endforeach()
  if(KIND STREQUAL "scaled")
    zel_scaled_bitmap_source(text ${STEM} halves numbers files ${folder}/cells.inc)
  else()
    zel_bitmap_source(text ${KIND} ${STEM} numbers files)
  endif()
  # Written on every run, so that what includes the bitmaps is built again when they are drawn again.
  file(WRITE ${OUTPUT} "${text}")
endif()
