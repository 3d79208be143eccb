# The DOS machine (src/platform/machine): a processor of our own (an
# 80286 in real mode, src/platform/machine/processor) and a DOS of our own,
# which the backends hand every DOS program to. The processor is plain
# C++ and builds for every host, and each host backend has the few
# services of src/platform/program_services.h (the POSIX ones below, the
# Win32 ones among that backend's sources), so the machine is in every
# host build. no_machine.cpp, whose entry points refuse a DOS program with
# a message, stands in only where it is turned off. Included after
# zel_platform is defined.
set(ZEL_MACHINE_DIR ${CMAKE_SOURCE_DIR}/src/platform/machine)

# What every build has: telling a DOS program by its bytes.
target_sources(zel_platform PRIVATE ${ZEL_MACHINE_DIR}/dos_program_file.cpp)

# The processor, one file per family of instructions.
set(ZEL_PROCESSOR_DIR ${ZEL_MACHINE_DIR}/processor)
add_library(zel_processor STATIC
  ${ZEL_PROCESSOR_DIR}/additions.cpp
  ${ZEL_PROCESSOR_DIR}/arithmetic.cpp
  ${ZEL_PROCESSOR_DIR}/bcd.cpp
  ${ZEL_PROCESSOR_DIR}/bits.cpp
  ${ZEL_PROCESSOR_DIR}/control.cpp
  ${ZEL_PROCESSOR_DIR}/decode.cpp
  ${ZEL_PROCESSOR_DIR}/dispatch.cpp
  ${ZEL_PROCESSOR_DIR}/processor.cpp
  ${ZEL_PROCESSOR_DIR}/shifts.cpp
  ${ZEL_PROCESSOR_DIR}/strings.cpp
  ${ZEL_PROCESSOR_DIR}/system.cpp)
target_include_directories(zel_processor PUBLIC src)
if(ZEL_LINK_TIME_OPTIMISATION)
  set_property(TARGET zel_processor PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
endif()

option(ZEL_MACHINE "Build the DOS machine into zel, and dosrun" ON)

if(NOT ZEL_MACHINE)
  target_sources(zel_platform PRIVATE ${ZEL_MACHINE_DIR}/no_machine.cpp)
  return()
endif()

# The DOS of the machine: host-independent, over the platform's services.
set(ZEL_MACHINE_KERNEL_SOURCES
  ${ZEL_MACHINE_DIR}/bios_calls.cpp
  ${ZEL_MACHINE_DIR}/console_calls.cpp
  ${ZEL_MACHINE_DIR}/country_calls.cpp
  ${ZEL_MACHINE_DIR}/directory_calls.cpp
  ${ZEL_MACHINE_DIR}/dos_kernel.cpp
  ${ZEL_MACHINE_DIR}/dos_tables.cpp
  ${ZEL_MACHINE_DIR}/dos_version.cpp
  ${ZEL_MACHINE_DIR}/exe_image.cpp
  ${ZEL_MACHINE_DIR}/fcb_calls.cpp
  ${ZEL_MACHINE_DIR}/fcb_parse.cpp
  ${ZEL_MACHINE_DIR}/fcb_table.cpp
  ${ZEL_MACHINE_DIR}/file_calls.cpp
  ${ZEL_MACHINE_DIR}/file_table.cpp
  ${ZEL_MACHINE_DIR}/guest_memory.cpp
  ${ZEL_MACHINE_DIR}/int21_table.cpp
  ${ZEL_MACHINE_DIR}/memory_arena.cpp
  ${ZEL_MACHINE_DIR}/memory_calls.cpp
  ${ZEL_MACHINE_DIR}/process_calls.cpp
  ${ZEL_MACHINE_DIR}/program_loader.cpp
  ${ZEL_MACHINE_DIR}/psp_calls.cpp
  ${ZEL_MACHINE_DIR}/search_calls.cpp
  ${ZEL_MACHINE_DIR}/system_calls.cpp)
# What DOS programs need of the host beyond the driver's services
# (src/platform/program_services.h).
set(ZEL_MACHINE_POSIX_SOURCES
  src/platform/posix/program_breaks.cpp
  src/platform/posix/program_clock.cpp
  src/platform/posix/program_entries.cpp
  src/platform/posix/program_environment.cpp
  src/platform/posix/program_executables.cpp
  src/platform/posix/program_files.cpp)
if(WIN32)
  set(ZEL_MACHINE_HOST_SOURCES)
else()
  set(ZEL_MACHINE_HOST_SOURCES ${ZEL_MACHINE_POSIX_SOURCES})
endif()
target_sources(zel_platform PRIVATE ${ZEL_MACHINE_KERNEL_SOURCES} ${ZEL_MACHINE_HOST_SOURCES}
  ${ZEL_MACHINE_DIR}/machine.cpp)
target_link_libraries(zel_platform PUBLIC zel_processor)

# The second command: one DOS program over the DOS view, its exit status
# passed on.
add_executable(dosrun src/dosrun/dosrun_main.cpp src/dosrun/dos_run.cpp src/dosrun/usage.cpp src/platform/${ZEL_HOST}/end_program.cpp)
target_link_libraries(dosrun PRIVATE zel_core zel_platform)
# A static program, as zel is (dosrun.exe on Windows too).
if(NOT ZEL_SANITIZE AND NOT ZEL_FUZZ)
  target_link_options(dosrun PRIVATE -static)
endif()

# The machine's own costs for bench/run-bench.sh: a program start after the
# first, instructions per second on a loop of stores and on a list of
# programs; the ways of dispatching of the processor. They are the
# build host's own measures: none in a cross build.
if((NOT DEFINED ZEL_BUILD_BENCH OR ZEL_BUILD_BENCH) AND NOT ZEL_FUZZ AND NOT ZEL_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  add_executable(bench_machine bench/machine_bench.cpp src/platform/${ZEL_HOST}/end_program.cpp)
  target_link_libraries(bench_machine PRIVATE zel_platform)
  # The processor's ways of dispatching, measured side by side.
  add_executable(bench_dispatch bench/dispatch_bench.cpp src/platform/${ZEL_HOST}/end_program.cpp)
  target_link_libraries(bench_dispatch PRIVATE zel_platform)
  set_target_properties(bench_machine bench_dispatch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
