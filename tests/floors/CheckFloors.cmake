# Checks the floors of the source tree at SOURCE_DIR, reading its #include lines:
# - a room of the core (core/<room>) includes only its own headers and those of the rooms
#   beneath it in FLOORS (lowest first, comma-separated), so no include loop can form between
#   rooms; every folder of the core is on a floor;
# - only the rooms that read files with DCMTK include its headers (which lie in the system's
#   folder, where no include root keeps them out);
# - the faces (cli/, window/, python/) include nothing of DCMTK nor of the rooms that read DICOM files
#   themselves, but for the files listed below.
# Prints every breach and fails when there is one.
#
# usage: cmake -DSOURCE_DIR=DIR -DFLOORS=report,work,... -P CheckFloors.cmake
cmake_minimum_required(VERSION 3.25)

set(dcmtk_rooms toolkit decoding dicom series discovery)
set(faces cli window python)
set(rooms_kept_from_faces dicom decoding)
# Faces' files that still read DICOM files themselves.
set(face_exceptions)

if(NOT IS_DIRECTORY "${SOURCE_DIR}/core" OR NOT FLOORS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIR -DFLOORS=report,work,... -P CheckFloors.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
string(REPLACE "," ";" floors "${FLOORS}")
set(breaches "")

# The files of folder, relative to SOURCE_DIR, into out.
function(sources_under folder out)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The names file includes: "quoted" ones into quoted, <angled> ones into angled.
function(includes_of file quoted angled)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(q "")
  set(a "")
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*\"([^\"]+)\"")
      list(APPEND q "${CMAKE_MATCH_1}")
    elseif(line MATCHES "include[ \t]*<([^>]+)>")
      list(APPEND a "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${quoted} "${q}" PARENT_SCOPE)
  set(${angled} "${a}" PARENT_SCOPE)
endfunction()

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/core" "${SOURCE_DIR}/core/*")
list(SORT folders)
if(NOT folders)
  message(FATAL_ERROR "floors: no room under ${SOURCE_DIR}/core")
endif()
foreach(room IN LISTS folders)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/core/${room}")
    continue()
  endif()
  list(FIND floors "${room}" floor)
  if(floor EQUAL -1)
    list(APPEND breaches "core/${room} is on no floor")
    continue()
  endif()
  sources_under("core/${room}" files)
  foreach(file IN LISTS files)
    includes_of("${file}" quoted angled)
    foreach(name IN LISTS quoted)
      if(name MATCHES "^([^/]+)/")
        list(FIND floors "${CMAKE_MATCH_1}" included)
        if(included GREATER floor)
          list(APPEND breaches "${file} includes \"${name}\", of a room above ${room}")
        endif()
      endif()
    endforeach()
    foreach(name IN LISTS angled)
      if(name MATCHES "^dcmtk/" AND NOT room IN_LIST dcmtk_rooms)
        list(APPEND breaches "${file} includes <${name}>, but ${room} does not read files with DCMTK")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(face IN LISTS faces)
  sources_under("${face}" files)
  foreach(file IN LISTS files)
    includes_of("${file}" quoted angled)
    foreach(name IN LISTS quoted)
      if(name MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST rooms_kept_from_faces
         AND EXISTS "${SOURCE_DIR}/core/${name}" AND NOT file IN_LIST face_exceptions)
        list(APPEND breaches "${file} includes \"${name}\": a face asks the core, it does not read DICOM files")
      endif()
    endforeach()
    foreach(name IN LISTS angled)
      if(name MATCHES "^dcmtk/")
        list(APPEND breaches "${file} includes <${name}>: a face does not use DCMTK")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches)
  foreach(breach IN LISTS breaches)
    message("floors: ${breach}")
  endforeach()
  list(LENGTH breaches count)
  message(FATAL_ERROR "floors: ${count} breaches, listed above")
endif()
