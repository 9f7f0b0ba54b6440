# Run by cpack once the package is built: every .deb is unpacked and started, or the build fails.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QUORVEL_SOURCE_LANGUAGES=${CPACK_QUORVEL_SOURCE_LANGUAGES}
                          ${CPACK_QUORVEL_CHECK_DEB} ${deb}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The package ${deb} failed its check (${rc})")
  endif()
endforeach()
