# Fails when a source file under SOURCE_DIR parses JSON anywhere but in the one
# gate for outside input (foundation/peer_json.*): a reply or a file a peer
# wrote has to be decoded and depth-bounded before any parser sees it.
# Usage: cmake -DSOURCE_DIR=<repo>/src -P check_json_gate.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(gate foundation/peer_json.cpp foundation/peer_json.h)

# Files that may parse on their own, each with the reason.
set(allowed
  # The program's own settings files in the user's settings folder (and its
  # built-in defaults); no peer writes them.
  foundation/option_file.cpp
  foundation/legacy_option.cpp
)

# Parser entry points of nlohmann::json and Qt: parse, sax_parse, accept, the
# binary formats, the _json literal and QJsonDocument/QJsonValue::fromJson.
set(call "(::parse|sax_parse|::accept|from_cbor|from_msgpack|from_bson|from_ubjson|from_bjdata|fromJson)[ \t]*[(<]|\"_json")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp
     ${SOURCE_DIR}/*.cc)
list(SORT sources)

set(stray "")
set(gate_hits 0)
set(allowed_hit "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} candidates REGEX "${call}")
  if(NOT candidates)
    continue()
  endif()
  # One list item a line: the characters CMake lists treat specially are
  # masked first, so every line stays whole and keeps its number.
  file(READ ${SOURCE_DIR}/${source} text)
  string(REPLACE "\\" "@BS@" text "${text}")
  string(REPLACE ";" "@SC@" text "${text}")
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # A comment that names a parser is no call.
    string(REGEX REPLACE "(^|[ \t])//.*$" "" code "${line}")
    if(NOT code MATCHES "${call}")
      continue()
    endif()
    if(source IN_LIST gate)
      math(EXPR gate_hits "${gate_hits} + 1")
    elseif(source IN_LIST allowed)
      list(APPEND allowed_hit ${source})
    else()
      string(STRIP "${line}" shown)
      string(REPLACE "@BS@" "\\" shown "${shown}")
      string(REPLACE "@SC@" ";" shown "${shown}")
      string(REPLACE "@LB@" "[" shown "${shown}")
      string(REPLACE "@RB@" "]" shown "${shown}")
      string(APPEND stray "  ${source}:${number}: ${shown}\n")
    endif()
  endforeach()
endforeach()

if(gate_hits EQUAL 0)
  message(FATAL_ERROR "The scan found no parse in the gate itself: the pattern no longer matches the calls.")
endif()
foreach(source IN LISTS allowed)
  if(NOT source IN_LIST allowed_hit)
    message(FATAL_ERROR "${source} is allowed to parse JSON on its own but no longer does: take it off the list.")
  endif()
endforeach()
if(stray)
  message(FATAL_ERROR "JSON parsed outside the gate (use ParsePeerJson of foundation/peer_json.h, or allow the "
                      "file in tests/foundation/check_json_gate.cmake with the reason no peer can write its text):\n"
                      "${stray}")
endif()
message(STATUS "Every JSON parse goes through the gate.")
