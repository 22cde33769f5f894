# Fails when the engine reaches into the course: a file under platform/ that includes a
# header from outside platform/ or names one of the course's words, or an engine test
# (tests/platform, tests/support) that includes anything but engine and engine-test headers.
# Run as: cmake -DROOT=<source dir> -P engine_boundary.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# Words only the course may say: its kinds, device modes, languages, tags and layers.
set(course_words
  "GeometryType" "MyDeviceType" "AxisSelection" "Language::" "EventClasses"
  "\"Important\"" "\"UICam\"" "\"MainLight\"" "\"GameController\""
  "Fluchtpunkte" "\"VR UI\"" "\"HeadMenu\"")

set(problems "")
function(check_files dir allowed_regex check_words)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/CMakeLists.txt")
  foreach(f ${files})
    file(RELATIVE_PATH rel "${ROOT}" "${f}")
    file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT header MATCHES "${allowed_regex}")
        list(APPEND problems "${rel}: includes \"${header}\"")
      endif()
    endforeach()
    if(check_words)
      file(READ "${f}" text)
      foreach(w ${course_words})
        string(FIND "${text}" "${w}" at)
        if(NOT at EQUAL -1)
          list(APPEND problems "${rel}: names the course word ${w}")
        endif()
      endforeach()
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

check_files(platform "^platform/" ON)
check_files(tests/platform "^(platform|tests/platform|tests/support)/" OFF)
check_files(tests/support "^(platform|tests/support)/" OFF)

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The engine reaches into the course:\n  ${text}")
endif()
list(LENGTH course_words n)
message(STATUS "platform/ includes only itself and names none of ${n} course words")
