# The real-tools stage (tests/realtools/run_realtools.sh): the DOS tools of
# the time doing their work in the machine and in one DOSBox session, with
# the results compared. It takes a minute or two, so it is a test only of a
# build configured with -DZEL_REAL_TOOLS=ON (as .ci/realtools does), under
# the label realtools. The tools come from the folder ZEL_REAL_TOOLS_DIR
# names when the test runs, else from ../shared beside the checkout; without
# them the test says so and passes.
option(ZEL_REAL_TOOLS "Run the real DOS tools in the machine and in DOSBox (ctest -L realtools)" OFF)
if(NOT ZEL_REAL_TOOLS)
  return()
endif()
if(NOT ZEL_MACHINE OR NOT TARGET zel_dos_tools)
  message(STATUS "The real-tools stage needs the DOS machine and the DOS test tools: left out")
  return()
endif()
find_program(ZEL_DOSBOX dosbox)
if(NOT ZEL_DOSBOX)
  message(STATUS "dosbox not found: the real-tools stage is left out")
  return()
endif()
add_test(NAME realtools
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_realtools.sh ${CMAKE_SOURCE_DIR}/../shared
          ${CMAKE_BINARY_DIR}/realtools-run ${CMAKE_BINARY_DIR} ${ZEL_DOS_DIR})
set_tests_properties(realtools PROPERTIES LABELS realtools TIMEOUT 1200)
