# Checks the direction of the includes between the source rooms: app -> features -> core -> platform,
# never back, and no two folders of one room that include each other. With TESTS_DIR, also the
# tests': a test includes the program's headers and the shared helpers of tests/support, never
# another test's file, and tests/support includes no test's file.
# cmake -DSOURCE_DIR=/absolute/path/to/src [-DTESTS_DIR=/absolute/path/to/tests] -P include_direction.cmake
cmake_minimum_required(VERSION 3.20)

# The folder that holds a source ("platform/web_view", "features/webview/domain").
function(folder_of path out)
  get_filename_component(_folder "${path}" DIRECTORY)
  set(${out} "${_folder}" PARENT_SCOPE)
endfunction()

set(_rank_app 3)
set(_rank_features 2)
set(_rank_core 1)
set(_rank_platform 0)
# The mapper's generated part converts the configuration's records into their presentation
# records, which live with the configuration feature: its one include upwards.
set(_allowed_upwards "^core/mappr[^/]*:features/config/(domain|presentation)/")

file(GLOB_RECURSE _sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(_faults "")
set(_edges "")
foreach(_source IN LISTS _sources)
  string(REGEX MATCH "^[^/]+" _room "${_source}")
  if(NOT DEFINED _rank_${_room})
    continue()
  endif()
  folder_of("${_source}" _folder)
  file(STRINGS "${SOURCE_DIR}/${_source}" _lines REGEX "^#include \"[a-z_]+/")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" _included "${_line}")
    string(REGEX MATCH "^[^/]+" _target_room "${_included}")
    if(NOT DEFINED _rank_${_target_room})
      continue()
    endif()
    if(_rank_${_target_room} GREATER _rank_${_room} AND NOT "${_source}:${_included}" MATCHES "${_allowed_upwards}")
      string(APPEND _faults "  ${_source} includes ${_included} (${_room} -> ${_target_room})\n")
    endif()
    folder_of("${_included}" _target_folder)
    if(_target_room STREQUAL _room AND NOT _target_folder STREQUAL _folder)
      list(APPEND _edges "${_folder}>${_target_folder}")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES _edges)
foreach(_edge IN LISTS _edges)
  string(REPLACE ">" ";" _ends "${_edge}")
  list(GET _ends 0 _from)
  list(GET _ends 1 _to)
  if("${_to}>${_from}" IN_LIST _edges AND _from STRLESS _to)
    string(APPEND _faults "  ${_from} and ${_to} include each other\n")
  endif()
endforeach()

if(_faults)
  message(FATAL_ERROR "Includes against the direction app -> features -> core -> platform:\n${_faults}")
endif()
list(LENGTH _sources _count)
message(STATUS "${_count} source files, every include in the direction app -> features -> core -> platform")

if(NOT DEFINED TESTS_DIR)
  return()
endif()

# The tests' files: every .h and .cpp below tests/, the shared helpers (support/) among them. An
# include names a test's file when it is found below tests/ (from the tests' root, as "support/..."
# is, or beside the including file) outside support/; the program's headers and the generated .moc
# files are not found there.
file(GLOB_RECURSE _test_sources RELATIVE "${TESTS_DIR}" "${TESTS_DIR}/*.h" "${TESTS_DIR}/*.cpp")
set(_test_faults "")
foreach(_source IN LISTS _test_sources)
  folder_of("${_source}" _folder)
  file(STRINGS "${TESTS_DIR}/${_source}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _included "${_line}")
    set(_found "")
    if(EXISTS "${TESTS_DIR}/${_included}" AND NOT IS_DIRECTORY "${TESTS_DIR}/${_included}")
      set(_found "${_included}")
    elseif(_folder AND EXISTS "${TESTS_DIR}/${_folder}/${_included}" AND NOT IS_DIRECTORY "${TESTS_DIR}/${_folder}/${_included}")
      set(_found "${_folder}/${_included}")
    endif()
    if(_found)
      get_filename_component(_found "${TESTS_DIR}/${_found}" REALPATH)
      file(RELATIVE_PATH _found "${TESTS_DIR}" "${_found}")
      if(NOT _found MATCHES "^support/")
        string(APPEND _test_faults "  ${_source} includes ${_found}\n")
      endif()
    endif()
  endforeach()
endforeach()

if(_test_faults)
  message(FATAL_ERROR "Tests that include another test's file (share it through tests/support instead):\n${_test_faults}")
endif()
list(LENGTH _test_sources _test_count)
message(STATUS "${_test_count} test files, each including only the program's headers and tests/support")
