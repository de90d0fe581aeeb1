# The editor NORVELW3.exe (Windows build only): the editor library's window code, the
# resource script (menu, accelerators, tooltips and dialogs from the command and dialog
# tables), and a second program with the GUI test driver linked in, which CTest runs on
# scenario files under wine64 on a virtual display. NORVELW3.exe never holds the driver.
if(NOT TARGET nvedit OR NOT WIN32)
  return()
endif()

enable_language(RC)
target_link_libraries(nvedit_win32 PUBLIC comctl32 comdlg32 shell32 shlwapi version gdi32 user32)
set(NORVEL_W_SOURCES ${CMAKE_SOURCE_DIR}/source/main/norvelw-main-win32.cpp ${CMAKE_SOURCE_DIR}/source/res/norvelw.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/source/res/norvelw.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/source/base/editor-menu.def;${CMAKE_SOURCE_DIR}/source/base/editor-dialogs.def")

add_executable(norvel_w WIN32 ${NORVEL_W_SOURCES})
set_target_properties(norvel_w PROPERTIES OUTPUT_NAME NORVELW3)
target_include_directories(norvel_w PRIVATE ${CMAKE_SOURCE_DIR}/source/res)
target_link_libraries(norvel_w PRIVATE nvedit nvcore_ed)

# The help file the editor opens, "NorvelHelp.chm" beside NORVELW3.exe, made from the guides
# in docs/ (python3-markdown and chmcmd, both Debian packages that scripts/deps.sh installs).
find_program(NORVEL_PYTHON3 NAMES python3 REQUIRED)
file(GLOB NORVEL_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md ${CMAKE_SOURCE_DIR}/docs/img/*.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/NorvelHelp.chm
  COMMAND ${NORVEL_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/make-help.py ${CMAKE_BINARY_DIR}
  DEPENDS ${NORVEL_HELP_PAGES} ${CMAKE_SOURCE_DIR}/scripts/make-help.py
  COMMENT "Making NorvelHelp.chm from docs/" VERBATIM)
add_custom_target(norvel_help ALL DEPENDS ${CMAKE_BINARY_DIR}/NorvelHelp.chm)
add_dependencies(norvel_w norvel_help)

if(NOT NORVEL_TESTS)
  return()
endif()
add_executable(norvel_w_driver WIN32 ${NORVEL_W_SOURCES}
  ${CMAKE_SOURCE_DIR}/tests/gui/driver-win32.cpp ${CMAKE_SOURCE_DIR}/tests/gui/png-write.cpp)
set_target_properties(norvel_w_driver PROPERTIES OUTPUT_NAME NORVELW3-driver)
target_include_directories(norvel_w_driver PRIVATE ${CMAKE_SOURCE_DIR}/source/res ${CMAKE_SOURCE_DIR}/tests/gui)
target_link_libraries(norvel_w_driver PRIVATE nvedit nvcore_ed)
add_custom_command(TARGET norvel_w_driver POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:norvel_w> $<TARGET_FILE_DIR:norvel_w_driver>/NORVELW3.exe)
add_dependencies(norvel_w_driver norvel_w)

# The GUI tests: one CTest test a scenario area (tests/gui/areas/NAME.sh, gui-NAME). Each
# starts its own Xvfb and wine prefix, so the areas run side by side under ctest -j; started
# first (COST), as they are the longest tests of this build, the longest of them first, or
# the run would end with it alone (ctest starts tests of equal cost in the order they were
# added). An area's time is mostly its programs' starts under wine: its editor runs
# ("run" lines) and, some seconds each, the engine's and the tools' runs ("$WINE64" lines).
file(GLOB NORVEL_GUI_AREAS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/gui/areas/*.sh)
foreach(area_file ${NORVEL_GUI_AREAS})
  get_filename_component(area ${area_file} NAME_WE)
  file(READ ${area_file} area_text)
  string(REGEX MATCHALL "\n *run " area_runs "\n${area_text}")
  string(REGEX MATCHALL "\"\\$WINE64\"" area_others "${area_text}")
  list(LENGTH area_runs area_run_count)
  list(LENGTH area_others area_other_count)
  math(EXPR area_cost "1000 + 20 * ${area_run_count} + 5 * ${area_other_count}")
  add_test(NAME gui-${area} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/gui/run-gui.sh
    $<TARGET_FILE:norvel_w_driver> $<TARGET_FILE:norvel_x> ${CMAKE_SOURCE_DIR}/tests/gui
    $<$<TARGET_EXISTS:lib-roundtrip>:$<TARGET_FILE:lib-roundtrip>>
    $<$<TARGET_EXISTS:prj-roundtrip>:$<TARGET_FILE:prj-roundtrip>>
    $<$<TARGET_EXISTS:fake-engine>:$<TARGET_FILE:fake-engine>>
    $<$<TARGET_EXISTS:cut-commit>:$<TARGET_FILE:cut-commit>>
    $<$<TARGET_EXISTS:desktop-hold>:$<TARGET_FILE:desktop-hold>>)
  set_tests_properties(gui-${area} PROPERTIES ENVIRONMENT "NV_RUNNER=wine64;NV_GUI_AREA=${area}"
    TIMEOUT 900 COST ${area_cost})
endforeach()
