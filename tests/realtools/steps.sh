# The steps of the real-tools stage (run_realtools.sh): each tool of the
# corpus doing the work it was made for, through dosrun or through the
# driver. The tools stand in C:\T83 (those of 1983) and C:\T88 (those of
# 1988), the sources in C:\SRC; each part of the steps needs its tools.
# shellcheck shell=bash disable=SC2016

# --- the assembler, linker, librarian and EXE2BIN of 1988 -------------------
if has T88; then
  set_env PATH 'C:\T88'
  # Every source of the corpus, assembled where it lies with the flags of
  # its makefile: the objects and the assembler's console, also of the
  # sources that do not assemble.
  if has SRC; then
    together on
    number=0
    while IFS= read -r source; do
      number=$((number + 1))
      folder=$(dirname "$source")
      up='..'
      [[ $folder == */* ]] && up='..\..'
      in_dir "SRC\\${folder//\//\\}"
      run "$(printf 'S%03d' "$number")" 'C:\T88\MASM.EXE' -Mx -t -I. "-I$up\\INC" "-I$up\\DOS" "-I$up\\H" \
        "$(basename "$source");"
    done < <(cd "$work/dosbox/C/SRC" && find . -iname '*.ASM' | sed 's#^\./##' | LC_ALL=C sort)
    together off
  fi

  # A program of one segment: assembled with a listing, linked with a map,
  # made a .COM file by EXE2BIN, and run both ways.
  for file in HELLO.ASM SAYA.ASM SAYB.ASM MAIN.ASM; do fixture "$file" W88; done
  in_dir W88
  run A88HELLO 'C:\T88\MASM.EXE' 'HELLO,HELLO,HELLO;'
  run L88HELLO 'C:\T88\LINK.EXE' 'HELLO,,HELLO/MAP;'
  run B88HELLO 'C:\T88\EXE2BIN.EXE' HELLO.EXE HELLO.COM
  run R88EXE 'C:\W88\HELLO.EXE'
  run R88COM 'C:\W88\HELLO.COM'
  # A library of two objects, built, listed, and linked against.
  run A88SAYA 'C:\T88\MASM.EXE' 'SAYA;'
  run A88SAYB 'C:\T88\MASM.EXE' 'SAYB;'
  run A88MAIN 'C:\T88\MASM.EXE' 'MAIN;'
  run LIBMAKE 'C:\T88\LIB.EXE' 'SAY.LIB' '+SAYA+SAYB;'
  run LIBLIST 'C:\T88\LIB.EXE' 'SAY.LIB,SAY.LST;'
  run LIBLINK 'C:\T88\LINK.EXE' 'MAIN,,MAIN,SAY;'
  run LIBRUN 'C:\W88\MAIN.EXE'

  # The driver: assembler sources built and run, one of them against the
  # library, which it finds along LIB.
  for file in HELLO.ASM MAIN.ASM; do fixture "$file" Z88; done
  set_env LIB 'C:\W88'
  in_dir Z88
  run_zel Z88HELLO HELLO.ASM /RUN
  run_zel Z88MAIN MAIN.ASM SAY.LIB /RUN
  set_env LIB ''
fi

# --- the tools of 1983 ------------------------------------------------------
if has T83; then
  set_env PATH 'C:\T83'
  # The assembler with a listing and the file of its cross-references, which
  # CREF makes a listing of; the linker with a map; EXE2BIN.
  fixture HELLO.ASM W83
  in_dir W83
  run A83HELLO 'C:\T83\MASM.EXE' 'HELLO,HELLO,HELLO,HELLO;'
  run C83HELLO 'C:\T83\CREF.EXE' 'HELLO,HELLO;'
  run L83HELLO 'C:\T83\LINK.EXE' 'HELLO,HELLO,HELLO;'
  run B83HELLO 'C:\T83\EXE2BIN.EXE' HELLO.EXE HELLO.COM
  run R83COM 'C:\W83\HELLO.COM'
  # The driver with the tools of 1983.
  fixture HELLO.ASM Z83
  in_dir Z83
  run_zel Z83HELLO HELLO.ASM /RUN

  # FIND, SORT, FC and MORE over files and over standard input.
  for file in WORDS.TXT OTHER.TXT; do fixture "$file" TXT; done
  in_dir TXT
  run FIND1 'C:\T83\FIND.EXE' '"an"' WORDS.TXT
  run FIND2 'C:\T83\FIND.EXE' /V /C '"an"' WORDS.TXT OTHER.TXT
  input 'TXT\WORDS.TXT'
  run FIND3 'C:\T83\FIND.EXE' /N '"e"'
  input 'TXT\WORDS.TXT'
  run SORT1 'C:\T83\SORT.EXE'
  input 'TXT\OTHER.TXT'
  run SORT2 'C:\T83\SORT.EXE' /R
  input 'TXT\WORDS.TXT'
  run SORT3 'C:\T83\SORT.EXE' /+3
  run FC1 'C:\T83\FC.EXE' WORDS.TXT OTHER.TXT
  run FC2 'C:\T83\FC.EXE' /B WORDS.TXT OTHER.TXT
  input 'TXT\WORDS.TXT'
  run MORE1 'C:\T83\MORE.COM'

  # The command interpreter of the time as COMSPEC: batch files with
  # arguments, pipes, COPY, REN, DEL, TYPE, IF, FOR, DIR and external
  # commands. It runs a program or a batch file found in the current
  # directory or along PATH, never one given with a path.
  set_env COMSPEC 'C:\T83\COMMAND.COM'
  for file in FILES.BAT PIPES.BAT; do fixture "$file" TXT; done
  run DIRLIST 'C:\T83\COMMAND.COM' /C DIR
  run BATCH 'C:\T83\COMMAND.COM' /C FILES.BAT one two
  run PIPES 'C:\T83\COMMAND.COM' /C PIPES.BAT

  # EDLIN and DEBUG driven through standard input: an edit, a program
  # written with DEBUG's assembler, then run on its own and under DEBUG, a
  # file dumped. DOSBox runs
  # neither as DOS does (differences.txt): the machine's results are checked
  # against those DOS gives.
  for file in EDIT.TXT EDLIN.IN DEBUG.IN GO.IN DUMP.IN; do fixture "$file" ED; done
  in_dir ED
  input 'ED\EDLIN.IN'
  reference EDLIN 0
  run EDLIN 'C:\T83\EDLIN.COM' EDIT.TXT
  reference_file 'ED\EDIT.TXT' EDITED.TXT
  input 'ED\DEBUG.IN'
  mask_segments DEBUG
  reference DEBUG 0
  run DEBUG 'C:\T83\DEBUG.COM'
  reference DEBUGRUN 7
  run DEBUGRUN 'C:\ED\OUT.COM'
  input 'ED\GO.IN'
  reference DEBUGGO 0
  run DEBUGGO 'C:\T83\DEBUG.COM' OUT.COM
  input 'ED\DUMP.IN'
  mask_segments DUMP
  reference DUMP 0
  run DUMP 'C:\T83\DEBUG.COM' EDIT.TXT

  # A batch tool that the driver calls through COMSPEC: MASM.BAT before the
  # real assembler (there as ASM5.EXE) on PATH.
  if has T88; then
    fixture MASM.BAT BAT
    copy_tool 'T88\MASM.EXE' 'BAT\ASM5.EXE'
    set_env PATH 'C:\BAT;C:\T88'
    fixture HELLO.ASM ZB
    in_dir ZB
    run_zel ZBATCH HELLO.ASM /RUN
  fi
fi
