# The DOS machine (src/platform/machine): a processor over Debian's Unicorn
# library (libunicorn-dev) and a DOS of our own, which the backends hand every DOS program to. It is built where
# Unicorn's header is found; elsewhere (and for Windows, which has no such
# package) the build gets the entry points of no_machine.cpp, which refuse
# a DOS program with a message. Included after zel_platform is defined.
set(ZEL_MACHINE_DIR ${CMAKE_SOURCE_DIR}/src/platform/machine)

# What every build has: telling a DOS program by its bytes.
target_sources(zel_platform PRIVATE ${ZEL_MACHINE_DIR}/dos_program_file.cpp)

set(ZEL_MACHINE OFF)
if(NOT WIN32)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(UNICORN QUIET unicorn)
  endif()
  find_path(ZEL_UNICORN_INCLUDE unicorn/unicorn.h HINTS ${UNICORN_INCLUDE_DIRS})
  find_library(ZEL_UNICORN_LIBRARY_FILE NAMES unicorn HINTS ${UNICORN_LIBRARY_DIRS})
  if(ZEL_UNICORN_INCLUDE AND ZEL_UNICORN_LIBRARY_FILE)
    set(ZEL_MACHINE ON)
  endif()
endif()

if(NOT ZEL_MACHINE)
  message(STATUS "Unicorn not found: zel is built without the DOS machine")
  target_sources(zel_platform PRIVATE ${ZEL_MACHINE_DIR}/no_machine.cpp)
  return()
endif()

# The library's archive is linked in where there is one (Debian's
# libunicorn-dev has it): the static zel then needs nothing of Unicorn at
# run time and pays no binding at start. The shared library otherwise.
find_library(ZEL_UNICORN_ARCHIVE NAMES libunicorn.a HINTS ${UNICORN_LIBRARY_DIRS})
if(ZEL_UNICORN_ARCHIVE)
  set(ZEL_UNICORN_LINK ${ZEL_UNICORN_ARCHIVE})
else()
  set(ZEL_UNICORN_LINK ${ZEL_UNICORN_LIBRARY_FILE})
endif()
find_package(Threads REQUIRED)
message(STATUS "DOS machine: Unicorn from ${ZEL_UNICORN_LINK}")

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
target_sources(zel_platform PRIVATE ${ZEL_MACHINE_KERNEL_SOURCES} ${ZEL_MACHINE_POSIX_SOURCES}
  ${ZEL_MACHINE_DIR}/machine.cpp ${ZEL_MACHINE_DIR}/unicorn_cpu.cpp)
target_include_directories(zel_platform PRIVATE ${ZEL_UNICORN_INCLUDE})
target_link_libraries(zel_platform PUBLIC ${ZEL_UNICORN_LINK} Threads::Threads m)

# The second command: one DOS program over the DOS view, its exit status
# passed on.
add_executable(dosrun src/dosrun/dosrun_main.cpp src/dosrun/dos_run.cpp src/dosrun/usage.cpp src/platform/${ZEL_HOST}/end_program.cpp)
target_link_libraries(dosrun PRIVATE zel_core zel_platform)
# A static program, as zel is.
if(NOT ZEL_SANITIZE AND NOT ZEL_FUZZ)
  target_link_options(dosrun PRIVATE -static)
endif()

# The machine's own costs for bench/run-bench.sh: a program start after the
# first, and instructions per second on a loop of stores.
if((NOT DEFINED ZEL_BUILD_BENCH OR ZEL_BUILD_BENCH) AND NOT ZEL_FUZZ AND NOT ZEL_SANITIZE)
  add_executable(bench_machine bench/machine_bench.cpp src/platform/${ZEL_HOST}/end_program.cpp)
  target_link_libraries(bench_machine PRIVATE zel_platform)
  set_target_properties(bench_machine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
