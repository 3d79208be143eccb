# What cmake --install puts in place: zel and dosrun (stripped, unless
# ZEL_INSTALL_STRIPPED is off), their manual pages, and the stand-in tools
# under share/zelmor/standins as BC.EXE, MASM.EXE and LINK.EXE, ready to be
# copied into a project. The demo target builds all of it. Before anything
# is copied, every program is checked to be built, so that an install never
# stops half done.
option(ZEL_INSTALL_STRIPPED "Strip the programs cmake --install puts in place" ON)

set(ZEL_INSTALLED_PROGRAMS zel)
if(TARGET dosrun)
  list(APPEND ZEL_INSTALLED_PROGRAMS dosrun)
endif()
set(ZEL_INSTALLED_STANDINS)
if(TARGET standin_bc)
  set(ZEL_INSTALLED_STANDINS standin_bc standin_masm standin_link)
endif()

set(ZEL_INSTALL_NEEDS)
foreach(target ${ZEL_INSTALLED_PROGRAMS} ${ZEL_INSTALLED_STANDINS})
  list(APPEND ZEL_INSTALL_NEEDS "$<TARGET_FILE:${target}>")
endforeach()
install(CODE "
  foreach(file IN ITEMS ${ZEL_INSTALL_NEEDS})
    if(NOT EXISTS \"\${file}\")
      message(FATAL_ERROR \"\${file} is not built: build the target demo (or everything) first; nothing was installed\")
    endif()
  endforeach()")

if(ZEL_INSTALL_STRIPPED)
  # The programs carry the debugging information of RelWithDebInfo, which
  # triples their size; the build tree keeps it for the debugger.
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
install(TARGETS ${ZEL_INSTALLED_PROGRAMS} RUNTIME DESTINATION bin)
install(FILES zel.1 DESTINATION share/man/man1)
if(TARGET dosrun)
  install(FILES dosrun.1 DESTINATION share/man/man1)
endif()
foreach(target ${ZEL_INSTALLED_STANDINS})
  string(REPLACE "standin_" "" tool ${target})
  string(TOUPPER ${tool} tool)
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION share/zelmor/standins RENAME ${tool}.EXE)
  # Programs installed as files are not stripped by install(TARGETS).
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/zelmor/standins/${tool}.EXE\")
    endif()")
endforeach()
