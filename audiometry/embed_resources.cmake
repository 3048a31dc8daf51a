# Writes a C++ source holding every msg_strings.<culture>.txt of RESOURCE_DIR
# as bytes, so the message texts live inside the library.
# Usage: cmake -DRESOURCE_DIR=<dir> -DOUTPUT=<file.cpp> -P embed_resources.cmake
file(GLOB files "${RESOURCE_DIR}/msg_strings.*.txt")
list(SORT files)
set(arrays "")
set(entries "")
set(index 0)
foreach(f IN LISTS files)
  get_filename_component(name "${f}" NAME)
  string(REGEX REPLACE "^msg_strings\\.(.*)\\.txt$" "\\1" culture "${name}")
  if(NOT culture MATCHES "^[A-Za-z0-9-]+$")
    message(FATAL_ERROR "${name}: the culture in a resource file name may hold only letters, digits and '-'")
  endif()
  file(READ "${f}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes}0x00};\n")
  string(APPEND entries "    {\"${culture}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  message(FATAL_ERROR "no msg_strings.<culture>.txt in ${RESOURCE_DIR}")
endif()
set(content "// Generated from audiometry/resources by embed_resources.cmake; do not edit.
#include \"msg_strings_resources.hpp\"

namespace AudiometryLibrary::Properties::detail {
namespace {
${arrays}
const EmbeddedTextFile kFiles[] = {
${entries}};
}  // namespace

const EmbeddedTextFile* MsgStringsResources(std::size_t& count) {
  count = sizeof kFiles / sizeof kFiles[0];
  return kFiles;
}

}  // namespace AudiometryLibrary::Properties::detail
")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
