# Helpers shared by the folders' CMakeLists.txt. See docs/ARCHITECTURE.md, "Adding code".

# Compiler options of every target of ours: link quorvel_options (PRIVATE) instead of setting
# options globally, so that a target says what it is built with.
add_library(quorvel_options INTERFACE)
target_compile_options(quorvel_options INTERFACE -Wall -Wextra $<$<BOOL:${QUORVEL_WERROR}>:-Werror>)
# Qt's strict string rules: no silent conversions between QString, char* and QByteArray, no
# narrowing in connect, and nothing Qt had deprecated by the oldest version we build with. Test
# executables may still turn a string literal (and only a literal) into a QString: their tables
# are hundreds of literal rows.
target_compile_definitions(quorvel_options INTERFACE
  $<IF:$<BOOL:$<TARGET_PROPERTY:QUORVEL_TEST_EXECUTABLE>>,QT_RESTRICTED_CAST_FROM_ASCII,QT_NO_CAST_FROM_ASCII>
  QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)

# The hardening Debian builds its packages with: checked buffer functions and stack guards in
# optimised builds, relocations read-only and bound at start. The sanitizer and fuzzer builds
# turn it off (their own checks cover it, and fortified functions hide errors from them).
option(QUORVEL_HARDEN "Build with the usual Debian hardening flags" ON)
if(QUORVEL_HARDEN)
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  target_compile_options(quorvel_options INTERFACE -fstack-protector-strong
    $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
  target_link_options(quorvel_options INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()

# quorvel_add_test(<name> LIBS <library>... [SOURCES <extra>...])
#
# One QtTest executable from tests/<name>.cpp, registered with CTest. LIBS names the lowest
# layer the test needs and nothing above it: quorvel_core (widget-free platform), quorvel_robot,
# quorvel_rules (rules/), quorvel_widgets (widget platform), quorvel_ui (windows and
# controller), plus quorvel_testsupport (simulator process, fixture paths, no widgets) or
# quorvel_testsupport_ui (the whole program in a test folder, window helpers).
# Every test runs offscreen in the build's tests folder, with the simulator built first.
function(quorvel_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;SOURCES")
  if(NOT arg_LIBS)
    message(FATAL_ERROR "quorvel_add_test(${name}): name the libraries it links with LIBS")
  endif()
  qt_add_executable(${name} ${name}.cpp ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} Qt6::Test quorvel_options)
  set_target_properties(${name} PROPERTIES QUORVEL_TEST_EXECUTABLE ON)
  add_dependencies(${name} quorvel-robot-sim)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 300
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_TESTS ${name})
endfunction()

# Fails the configure step when a tests/tst_*.cpp file has no quorvel_add_test line, so that a
# new test is never silently left out of `make test`. Call after the last quorvel_add_test.
function(quorvel_check_tests_registered)
  file(GLOB sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  get_property(registered GLOBAL PROPERTY QUORVEL_TESTS)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    if(NOT name IN_LIST registered)
      message(FATAL_ERROR "tests/${src} has no quorvel_add_test(${name} LIBS ...) line in tests/CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# quorvel_cxx_sources(<target> <out-var>): the absolute paths of the target's .cpp and .h sources.
function(quorvel_cxx_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files "")
  foreach(src ${sources})
    if(src MATCHES "\\.(cpp|h)$")
      if(NOT IS_ABSOLUTE "${src}")
        set(src "${dir}/${src}")
      endif()
      list(APPEND files "${src}")
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# quorvel_forbid_widget_headers(<target>)
#
# A build step of <target> that fails when one of its sources includes a Qt Widgets header
# (<QWidget>, <QtWidgets/...>) or a header of our widget layers (platform/widgets/, ui/, the
# controller and page widgets with it, the generated ui_*.h). Not linking Qt6::Widgets already keeps <QComboBox> off the include path,
# but <QtWidgets/QComboBox> would still be found through Qt's common include folder.
# The check runs again whenever one of the target's sources changes.
function(quorvel_forbid_widget_headers target)
  quorvel_cxx_sources(${target} files)
  get_target_property(widget_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  # The lists go through a file: a command line would split them.
  set(inputs ${CMAKE_CURRENT_BINARY_DIR}/${target}_no_widgets.cmake)
  file(WRITE ${inputs}
    "set(FILES \"${files}\")\n"
    "set(WIDGET_INCLUDE_DIRS \"${widget_dirs}\")\n"
    "set(OWN_WIDGET_GLOBS \"${PROJECT_SOURCE_DIR}/platform/widgets/*.h;${PROJECT_SOURCE_DIR}/ui/*.h;"
    "${PROJECT_SOURCE_DIR}/ui/*/*.h\")\n"
    "set(TARGET \"${target}\")\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_no_widgets.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DINPUTS=${inputs} -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoWidgets.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${inputs} ${PROJECT_SOURCE_DIR}/cmake/CheckNoWidgets.cmake
    COMMENT "Checking that ${target} includes no widget header"
    VERBATIM)
  add_custom_target(${target}_no_widgets DEPENDS ${stamp})
  add_dependencies(${target} ${target}_no_widgets)
endfunction()

# quorvel_forbid_robot_commands(<target> <folder>)
#
# A build step of <target> that fails when one of its window sources under <folder> (everything
# but the controller's uDataModule* and uProgram.*) talks to the robot itself: includes the link's header uConnectionStream.h or names SendCommand (a call, or a word
# of a comment that would invite one). Windows go through the controller, whose robot model
# holds every command word. Runs again whenever one of those sources changes.
function(quorvel_forbid_robot_commands target folder)
  quorvel_cxx_sources(${target} all)
  set(files "")
  foreach(src ${all})
    cmake_path(IS_PREFIX folder "${src}" NORMALIZE inside)
    # The controller (uDataModule*) and the program object are linked with the windows but are
    # the one part that holds the link; they send through the robot model.
    get_filename_component(name "${src}" NAME)
    if(inside AND NOT name MATCHES "^(uDataModule|uProgram\\.)")
      list(APPEND files "${src}")
    endif()
  endforeach()
  set(inputs ${CMAKE_CURRENT_BINARY_DIR}/${target}_no_robot_commands.cmake)
  file(WRITE ${inputs} "set(FILES \"${files}\")\nset(TARGET \"${target}\")\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_no_robot_commands.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DINPUTS=${inputs} -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoRobotCommands.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${inputs} ${PROJECT_SOURCE_DIR}/cmake/CheckNoRobotCommands.cmake
    COMMENT "Checking that the windows of ${target} send nothing to the robot"
    VERBATIM)
  add_custom_target(${target}_no_robot_commands DEPENDS ${stamp})
  add_dependencies(${target} ${target}_no_robot_commands)
endfunction()
