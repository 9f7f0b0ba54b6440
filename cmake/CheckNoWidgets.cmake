# Build step of quorvel_forbid_widget_headers(): fails when a source includes a widget header.
# INPUTS names a file that sets FILES, WIDGET_INCLUDE_DIRS, OWN_WIDGET_GLOBS and TARGET.
cmake_minimum_required(VERSION 3.25)
include(${INPUTS})

# Qt's widget headers by name: every file of the QtWidgets include folder.
set(forbidden "")
foreach(dir ${WIDGET_INCLUDE_DIRS})
  if(dir MATCHES "/QtWidgets$" AND IS_DIRECTORY "${dir}")
    file(GLOB names RELATIVE "${dir}" "${dir}/*")
    list(APPEND forbidden ${names})
  endif()
endforeach()
# Our widget layers' headers.
foreach(pattern ${OWN_WIDGET_GLOBS})
  file(GLOB paths "${pattern}")
  foreach(path ${paths})
    get_filename_component(name "${path}" NAME)
    list(APPEND forbidden ${name})
  endforeach()
endforeach()

set(failures "")
foreach(file ${FILES})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    get_filename_component(base "${header}" NAME)
    if(header MATCHES "^QtWidgets(/|$)" OR header MATCHES "(^|/)ui_[^/]*\\.h$" OR base IN_LIST forbidden)
      list(APPEND failures "${file}: #include ${header}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${TARGET} must stay free of widgets, but includes:\n  ${text}")
endif()
