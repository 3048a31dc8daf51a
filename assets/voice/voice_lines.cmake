# The voice clips are spoken at build time from assets/voice/lines.tsv into
# the build's shipped files (share/hearing-game/voices, see
# cmake/layout.cmake); the synthesizer remakes only lines whose text changed.
set(HG_VOICE_DIR ${HG_BUILD_SHIPPED_DIR}/voices)
set(voice_stamp ${CMAKE_CURRENT_BINARY_DIR}/voice_lines.stamp)
add_custom_command(
  OUTPUT ${voice_stamp}
  COMMAND ${PROJECT_SOURCE_DIR}/tools/synthesize-voices ${CMAKE_CURRENT_LIST_DIR}/lines.tsv ${HG_VOICE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${voice_stamp}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lines.tsv ${PROJECT_SOURCE_DIR}/tools/synthesize-voices
  COMMENT "Speaking the voice lines"
  VERBATIM)
add_custom_target(voice_lines ALL DEPENDS ${voice_stamp})
# The clips, not the synthesizer's hashes beside them.
install(DIRECTORY ${HG_VOICE_DIR}/ DESTINATION ${HG_SHIPPED_DIR}/voices
        FILES_MATCHING PATTERN "vo_*.wav")

# The lines' names (the table's second column) become assets::VoiceLine in
# <assets/voice_line.hpp>, so that the code names the line it plays. Made when
# CMake runs, and again whenever the table changes.
function(hg_voice_line_names target)
  set(table ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lines.tsv)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  # A row holding ";" comes apart into list items; only the first of them
  # starts with the index.
  file(STRINGS ${table} rows REGEX "^[0-9]")
  set(members "")
  set(names "")
  set(seen "")
  set(count 0)
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^[0-9]+\t")
      continue()
    endif()
    if(NOT row MATCHES "^([0-9]+)\t([a-z][A-Za-z0-9]*)\t")
      message(FATAL_ERROR "${table}: a line without a name (lowerCamelCase) after its index")
    endif()
    set(index ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(NOT index EQUAL count)
      message(FATAL_ERROR "${table}: line ${index} where line ${count} was expected")
    endif()
    if("${name}" IN_LIST seen)
      message(FATAL_ERROR "${table}: the name ${name} is given to two lines")
    endif()
    list(APPEND seen ${name})
    string(APPEND members "  ${name} = ${index},\n")
    string(APPEND names "      \"${name}\",\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${table}: no line with an index and a name")
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/generated_include)
  file(WRITE ${folder}/voice_line.hpp.new
       "// Generated from assets/voice/lines.tsv by assets/voice/voice_lines.cmake; do not edit.\n"
       "#pragma once\n\n#include <cstdint>\n#include <string>\n\n#include \"base/enum_name.hpp\"\n\n"
       "namespace assets {\n\n"
       "/// The voice lines by their names in lines.tsv; a member's value is the\n"
       "/// number of its clips (vo_en_NN.wav, vo_zh_NN.wav).\n"
       "enum class VoiceLine : int32_t {\n${members}};\n\n"
       "inline constexpr int kVoiceLineCount = ${count};\n\n"
       "/// The member's name; the decimal number for a value without one.\n"
       "[[nodiscard]] inline std::string to_string(VoiceLine line) {\n"
       "  static const char* const names[] = {\n${names}  };\n"
       "  return ORVUtilities::EnumName(line, names);\n}\n\n"
       "}  // namespace assets\n")
  # Copied only when it changed, so that a new run of CMake rebuilds nothing.
  configure_file(${folder}/voice_line.hpp.new ${folder}/assets/voice_line.hpp COPYONLY)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${folder}>)
endfunction()
