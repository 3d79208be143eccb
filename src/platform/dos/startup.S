// Start-up of ZEL.EXE, a small-model DOS program: code in one segment, data,
// bss and stack in the next, with SS = DS. DOS enters here with DS = ES =
// the program segment prefix and SS:SP as the header gives them. (The test
// tools built as .COM files share it: there all segments are the prefix's,
// and the stack is moved from the top of the segment to the end of bss.)
        .code16
        .section .text.zel_start,"ax",@progbits
        .globl zel_start
zel_start:
        cld
        movw    %ds, %dx                // the program segment prefix
        movw    %ss, %ax                // the data segment is the stack's
        movw    %ax, %ds
        movw    %ax, %es
        movl    $__stack_top, %esp      // the code addresses the stack through ESP
        movw    $__bss_start, %di       // bss is not in the file: clear it
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    $__stack_bottom, %di    // the stack is filled with a pattern, so
        movw    $__stack_top, %cx       // that a test can see how deep it went
        subw    %di, %cx
        movb    $0xA5, %al
        rep stosb
        movw    %dx, zelProgramSegment
        movl    $__init_array_start, %esi   // global constructors
1:      cmpl    $__init_array_end, %esi
        jae     2f
        pushl   %esi
        calll   *(%esi)
        popl    %esi
        addl    $4, %esi
        jmp     1b
2:      pushl   $0                      // main(0, 0): DOS gives no argument vector
        pushl   $0
        calll   main                    // the driver's does not return
        movw    $0x4C10, %ax
        int     $0x21

// The program segment prefix, kept for the rest of the run.
        .section .bss.zelProgramSegment,"aw",@nobits
        .balign 2
        .globl  zelProgramSegment
zelProgramSegment:
        .skip   2

        .section .note.GNU-stack,"",@progbits
