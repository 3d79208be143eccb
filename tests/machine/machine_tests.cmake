# The DOS machine's tests, where the machine is built (cmake/machine.cmake):
# unit tests beside its code (src/platform/machine/*_test.cpp), over a
# processor that runs nothing (fake_cpu.h) or the real one.
if(NOT ZEL_MACHINE)
  return()
endif()

set(ZEL_MACHINE_UNIT_TESTS
  ${CMAKE_SOURCE_DIR}/src/platform/machine/dos_kernel_test.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/machine/exe_image_test.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/machine/memory_arena_test.cpp)
add_executable(zel_machine_tests ${ZEL_MACHINE_UNIT_TESTS}
  ${CMAKE_CURRENT_SOURCE_DIR}/support/posix/dos_sandbox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/sandbox_files.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/scoped_environment.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/end_program_for_tests.cpp)
target_include_directories(zel_machine_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}
                           ${CMAKE_SOURCE_DIR}/src/platform/${ZEL_HOST})
target_link_libraries(zel_machine_tests PRIVATE zel_core zel_platform ${ZEL_GTEST_MAIN})
target_compile_definitions(zel_machine_tests PRIVATE ZEL_TOOLS_DIR="${ZEL_TOOLS_PATH}")
gtest_discover_tests(zel_machine_tests ${ZEL_DISCOVERY})

# The DOS cases of tests/dos/cases, run on this host with the 16-bit test
# tools in the machine: once with the host's zel as the driver, once with
# ZEL.EXE itself in the machine (nested EXEC), each checked as in DOSBox.
if(TARGET zel_dos_tools)
  file(GLOB ZEL_DOS_CASE_BATCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/cases/*.cases)
  foreach(batch ${ZEL_DOS_CASE_BATCHES})
    get_filename_component(name ${batch} NAME_WE)
    foreach(mode zel machine)
      add_test(NAME machine_${mode}_${name}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/dos/run_batch.sh ${batch} ${ZEL_DOS_DIR}
                ${CMAKE_BINARY_DIR}/machine-runs/${mode}-${name} ${mode} ${CMAKE_BINARY_DIR})
      set_tests_properties(machine_${mode}_${name} PROPERTIES LABELS machine TIMEOUT 120)
    endforeach()
  endforeach()
endif()
