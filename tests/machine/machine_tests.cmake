# The DOS machine's tests, where the machine is built (cmake/machine.cmake):
# unit tests beside its code (src/platform/machine/*_test.cpp), over a
# processor that runs nothing (fake_cpu.h) or the real one.
if(NOT ZEL_MACHINE)
  return()
endif()

# Under Wine the runner of the end-to-end tests starts programs by their
# Windows paths.
if(WIN32)
  set(ZEL_MACHINE_E2E_PROGRAM_PREFIX "Z:")
else()
  set(ZEL_MACHINE_E2E_PROGRAM_PREFIX "")
endif()
# Under Wine a shell test that starts Windows programs takes a Wine prefix
# of its own, as the test programs do (cmake/wine-slot.sh).
if(WIN32)
  set(ZEL_WINE_SLOT sh ${CMAKE_SOURCE_DIR}/cmake/wine-slot.sh)
else()
  set(ZEL_WINE_SLOT)
endif()
# What the end-to-end test programs are built with beside their tests: the
# runner of each host.
if(WIN32)
  set(ZEL_MACHINE_E2E_SUPPORT
    ${CMAKE_CURRENT_SOURCE_DIR}/e2e/win32/running_zel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/e2e/win32/zel_runner_host.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/shared_console.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/wine_drives.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/posix_compat.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/test_main.cpp
    ${ZEL_BINARY_MODE})
else()
  set(ZEL_MACHINE_E2E_SUPPORT ${CMAKE_CURRENT_SOURCE_DIR}/e2e/posix/zel_runner_host.cpp)
endif()
# What the end-to-end tests are told of the build.
set(ZEL_MACHINE_E2E_DEFINITIONS
  ZEL_BINARY="${ZEL_MACHINE_E2E_PROGRAM_PREFIX}$<TARGET_FILE:zel>"
  DOSRUN_BINARY="${ZEL_MACHINE_E2E_PROGRAM_PREFIX}$<TARGET_FILE:dosrun>"
  ZEL_TOOLS_DIR="${CMAKE_BINARY_DIR}/tools" ZEL_DOS_TOOLS_DIR="${ZEL_DOS_DIR}/tools")

# The unit tests, over each host's sandbox. The kernel's own stand on
# POSIX files (/dev/full for a full disk, FIFOs, mode bits): the Windows
# build has the rest, and the Windows backend's tests beside its code.
set(ZEL_MACHINE_UNIT_TESTS
  ${CMAKE_SOURCE_DIR}/src/platform/machine/exe_image_test.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/machine/machine_test.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/machine/memory_arena_test.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/machine/processor/processor_test.cpp)
set(ZEL_MACHINE_UNIT_SUPPORT
  ${CMAKE_CURRENT_SOURCE_DIR}/support/dos_test_helpers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/sandbox_files.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/scoped_environment.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/end_program_for_tests.cpp)
if(WIN32)
  list(APPEND ZEL_MACHINE_UNIT_SUPPORT
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/dos_sandbox.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/host_helpers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/posix_compat.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/wine_drives.cpp
    ${ZEL_BINARY_MODE})
else()
  list(APPEND ZEL_MACHINE_UNIT_TESTS ${CMAKE_SOURCE_DIR}/src/platform/machine/dos_kernel_test.cpp)
  list(APPEND ZEL_MACHINE_UNIT_SUPPORT
    ${CMAKE_CURRENT_SOURCE_DIR}/support/posix/dos_sandbox.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/posix/host_helpers.cpp)
endif()
add_executable(zel_machine_tests ${ZEL_MACHINE_UNIT_TESTS} ${ZEL_MACHINE_UNIT_SUPPORT})
target_include_directories(zel_machine_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}
                           ${CMAKE_SOURCE_DIR}/src/platform/${ZEL_HOST})
target_link_libraries(zel_machine_tests PRIVATE zel_core zel_platform ${ZEL_GTEST_MAIN})
target_compile_options(zel_machine_tests PRIVATE ${ZEL_TEST_COMPAT})
target_compile_definitions(zel_machine_tests PRIVATE ZEL_TOOLS_DIR="${ZEL_TOOLS_PATH}")
gtest_discover_tests(zel_machine_tests ${ZEL_DISCOVERY})

# The processor against vectors recorded from real processors:
# cpu_vectors DIR... runs any folder of them (tests/machine/vectors). ctest
# runs the sets of ../shared/cpu-tests beside the checkout (or of the
# folder ZEL_CPU_TESTS names), and says so when they are absent.
find_package(ZLIB)
if(ZLIB_FOUND)
  add_executable(cpu_vectors
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/vectors/cpu_vectors_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/vectors/differences.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/vectors/json.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/vectors/test_vector.cpp)
  target_include_directories(cpu_vectors PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(cpu_vectors PRIVATE zel_processor ZLIB::ZLIB)
  set_target_properties(cpu_vectors PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  foreach(set 80286 8086)
    add_test(NAME cpu_vectors_${set}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/machine/run_vectors.sh $<TARGET_FILE:cpu_vectors> ${set}
              ${CMAKE_SOURCE_DIR})
    set_tests_properties(cpu_vectors_${set} PROPERTIES LABELS machine SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
  add_test(NAME cpu_vectors_80286_machine
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/machine/run_vectors.sh $<TARGET_FILE:cpu_vectors> 80286
            ${CMAKE_SOURCE_DIR} --machine)
  set_tests_properties(cpu_vectors_80286_machine PROPERTIES LABELS machine SKIP_RETURN_CODE 77 TIMEOUT 300)
else()
  message(STATUS "zlib not found: cpu_vectors and the processor's recorded tests are left out")
endif()

# End-to-end: dosrun and zel with DOS programs written byte by byte and
# with the 16-bit test tools. How a run is ended from outside is each
# host's own: signals on POSIX, console events on Windows.
if(TARGET zel_dos_tools)
  set(ZEL_MACHINE_E2E_TESTS
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/dosrun_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/machine_faults_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/machine_fixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/parallel_dos_tools_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/processor_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/standins_with_real_tools_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/e2e/files_left.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/e2e/zel_runner.cpp)
  if(WIN32)
    list(APPEND ZEL_MACHINE_E2E_TESTS
      ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/win32/dosrun_host_paths_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/win32/machine_breaks_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/win32/one_output_test.cpp)
  else()
    list(APPEND ZEL_MACHINE_E2E_TESTS
      ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/posix/dosrun_host_paths_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/posix/machine_signals_test.cpp)
  endif()
  add_executable(zel_machine_e2e_tests ${ZEL_MACHINE_E2E_TESTS} ${ZEL_MACHINE_E2E_SUPPORT})
  target_include_directories(zel_machine_e2e_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(zel_machine_e2e_tests PRIVATE ${ZEL_GTEST_MAIN})
  target_compile_options(zel_machine_e2e_tests PRIVATE ${ZEL_TEST_COMPAT})
  target_compile_definitions(zel_machine_e2e_tests PRIVATE ${ZEL_MACHINE_E2E_DEFINITIONS}
    ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(zel_machine_e2e_tests zel dosrun zel_dos_tools ${ZEL_TOOL_TARGETS})
  gtest_discover_tests(zel_machine_e2e_tests ${ZEL_DISCOVERY})
endif()

# The DOS cases of tests/dos/cases, run on this host with the 16-bit test
# tools in the machine: once with the host's zel as the driver, once with
# ZEL.EXE itself in the machine (nested EXEC), each checked as in DOSBox.
# Under Wine, the same cases and the same expected bytes.
if(TARGET zel_dos_tools)
  file(GLOB ZEL_DOS_CASE_BATCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/cases/*.cases)
  foreach(batch ${ZEL_DOS_CASE_BATCHES})
    get_filename_component(name ${batch} NAME_WE)
    foreach(mode zel machine)
      add_test(NAME machine_${mode}_${name}
        COMMAND ${ZEL_WINE_SLOT} bash ${CMAKE_SOURCE_DIR}/tests/dos/run_batch.sh ${batch} ${ZEL_DOS_DIR}
                ${CMAKE_BINARY_DIR}/machine-runs/${mode}-${name} ${mode} ${CMAKE_BINARY_DIR})
      set_tests_properties(machine_${mode}_${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS machine TIMEOUT 120)
    endforeach()
  endforeach()
endif()

# The service probes: small DOS programs (NASM) that print what each DOS
# function gives back, run in DOSBox and in the machine with the outputs
# compared (tests/machine/run_probes.sh).
find_program(ZEL_NASM nasm)
if(NOT ZEL_NASM)
  message(STATUS "nasm not found: the machine's service probes are left out")
  return()
endif()
set(ZEL_PROBE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/machine/probes)
set(ZEL_PROBE_OUT ${CMAKE_BINARY_DIR}/machine-probes)
set(ZEL_PROBE_FILES)
foreach(probe bios child console dirs exec fcb files find legacy memory paths system)
  string(TOUPPER ${probe} name)
  set(file ${ZEL_PROBE_OUT}/${name}.COM)
  if(probe STREQUAL "child")
    set(file ${ZEL_PROBE_OUT}/CHILD.BIN)  # started by EXEC, not on its own
  endif()
  add_custom_command(OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_PROBE_OUT}
    COMMAND ${ZEL_NASM} -f bin -I ${ZEL_PROBE_DIR}/ -o ${file} ${ZEL_PROBE_DIR}/${probe}.asm
    DEPENDS ${ZEL_PROBE_DIR}/${probe}.asm ${ZEL_PROBE_DIR}/probe.inc
    COMMENT "DOS: assembling the probe ${probe}"
    VERBATIM)
  list(APPEND ZEL_PROBE_FILES ${file})
endforeach()
# The console probe's standard input.
add_custom_command(OUTPUT ${ZEL_PROBE_OUT}/CONSOLE.IN
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_PROBE_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEL_PROBE_DIR}/console.in ${ZEL_PROBE_OUT}/CONSOLE.IN
  DEPENDS ${ZEL_PROBE_DIR}/console.in
  VERBATIM)
list(APPEND ZEL_PROBE_FILES ${ZEL_PROBE_OUT}/CONSOLE.IN)
# Hostile programs (tests/machine/hostile/*.asm): each tries what no DOS
# program may do to the host, and prints what its calls gave back; the
# tests run them with dosrun and zel and look at the host afterwards.
set(ZEL_HOSTILE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/machine/hostile)
set(ZEL_HOSTILE_OUT ${CMAKE_BINARY_DIR}/machine-hostile)
set(ZEL_HOSTILE_FILES)
foreach(program chain devnames fulldisk hostexec links longname seek4g settime waiter)
  string(TOUPPER ${program} name)
  set(file ${ZEL_HOSTILE_OUT}/${name}.COM)
  add_custom_command(OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_HOSTILE_OUT}
    COMMAND ${ZEL_NASM} -f bin -I ${ZEL_PROBE_DIR}/ -o ${file} ${ZEL_HOSTILE_DIR}/${program}.asm
    DEPENDS ${ZEL_HOSTILE_DIR}/${program}.asm ${ZEL_PROBE_DIR}/probe.inc
    COMMENT "DOS: assembling the hostile program ${program}"
    VERBATIM)
  list(APPEND ZEL_HOSTILE_FILES ${file})
endforeach()
# The long names need no host at all to look at: the same program is one
# of the service probes, compared with DOSBox.
add_custom_command(OUTPUT ${ZEL_PROBE_OUT}/LONGNAME.COM
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_PROBE_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEL_HOSTILE_OUT}/LONGNAME.COM ${ZEL_PROBE_OUT}/LONGNAME.COM
  DEPENDS ${ZEL_HOSTILE_OUT}/LONGNAME.COM
  VERBATIM)
list(APPEND ZEL_PROBE_FILES ${ZEL_PROBE_OUT}/LONGNAME.COM)
add_custom_target(zel_machine_hostile ALL DEPENDS ${ZEL_HOSTILE_FILES})
set(ZEL_HOSTILE_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/hostile_programs_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/machine_fixture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/zel_runner.cpp)
add_executable(zel_machine_hostile_tests ${ZEL_HOSTILE_TESTS} ${ZEL_MACHINE_E2E_SUPPORT}
  ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/${ZEL_HOST}/hostile_host.cpp)
# stoppable_run.h is the host's own.
target_include_directories(zel_machine_hostile_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}
                           ${CMAKE_CURRENT_SOURCE_DIR}/machine/e2e/${ZEL_HOST})
target_link_libraries(zel_machine_hostile_tests PRIVATE ${ZEL_GTEST_MAIN})
target_compile_options(zel_machine_hostile_tests PRIVATE ${ZEL_TEST_COMPAT})
target_compile_definitions(zel_machine_hostile_tests PRIVATE ${ZEL_MACHINE_E2E_DEFINITIONS}
  ZEL_HOSTILE_DIR="${ZEL_HOSTILE_OUT}")
add_dependencies(zel_machine_hostile_tests zel dosrun zel_machine_hostile ${ZEL_TOOL_TARGETS})
gtest_discover_tests(zel_machine_hostile_tests ${ZEL_DISCOVERY})

add_custom_target(zel_machine_probes ALL DEPENDS ${ZEL_PROBE_FILES})
if(ZEL_DOSBOX)
  add_test(NAME machine_probes
    COMMAND ${ZEL_WINE_SLOT} bash ${CMAKE_CURRENT_SOURCE_DIR}/machine/run_probes.sh ${ZEL_PROBE_OUT}
            ${CMAKE_BINARY_DIR}/machine-runs/probes ${CMAKE_BINARY_DIR})
  set_tests_properties(machine_probes PROPERTIES LABELS "machine;dos" TIMEOUT 120)
endif()

