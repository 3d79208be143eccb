// The register-level entries to DOS: the general INT 21h call over a
// register record, the program start (which on DOS 2 keeps no register, not
// even SS:SP), and the critical-error handler of the driver.
        .code16

// void zel::CallDos(zel::DosRegisters&): the record holds ax, bx, cx, dx,
// bp, si, di, ds, es, flags as 16-bit words, in that order.
        .section .text.CallDos,"ax",@progbits
        .globl _ZN3zel7CallDosERNS_12DosRegistersE
_ZN3zel7CallDosERNS_12DosRegistersE:
        pushl   %ebp
        pushl   %esi
        pushl   %edi
        pushl   %ebx
        pushw   %ds
        pushw   %es
        movl    24(%esp), %esi          // the record
        pushl   %esi
        movw    0(%si), %ax
        movw    2(%si), %bx
        movw    4(%si), %cx
        movw    6(%si), %dx
        movw    8(%si), %bp
        movw    12(%si), %di
        movw    16(%si), %es
        pushw   14(%si)
        movw    10(%si), %si
        popw    %ds
        int     $0x21
        pushfw
        pushw   %ds
        pushw   %bp
        pushw   %si
        movw    %ss, %si                // the driver's data segment again
        movw    %si, %ds
        movl    8(%esp), %esi
        movw    %ax, 0(%si)
        movw    %bx, 2(%si)
        movw    %cx, 4(%si)
        movw    %dx, 6(%si)
        movw    %di, 12(%si)
        movw    %es, 16(%si)
        popw    10(%si)
        popw    8(%si)
        popw    14(%si)
        popw    18(%si)
        addl    $4, %esp
        popw    %es
        popw    %ds
        popl    %ebx
        popl    %edi
        popl    %esi
        popl    %ebp
        retl

// uint32_t ZelExec(uint16_t path, uint16_t block): INT 21h AX=4B00h with
// DS:DX = path and ES:BX = the parameter block, both in the data segment.
// Gives AX in the low word and the carry flag in bit 16.
        .section .text.ZelExec,"ax",@progbits
        .globl ZelExec
ZelExec:
        pushl   %ebp
        pushl   %esi
        pushl   %edi
        pushl   %ebx
        pushw   %ds
        pushw   %es
        movw    24(%esp), %dx
        movw    28(%esp), %bx
        movw    %ss, %cs:savedStackSegment
        movw    %sp, %cs:savedStackPointer
        movw    $0x4B00, %ax
        int     $0x21
        cli
        movw    %cs:savedStackSegment, %ss
        movw    %cs:savedStackPointer, %sp
        movzwl  %sp, %esp               // the child may have left the high half set
        sti
        cld
        movzwl  %ax, %eax
        jnc     1f
        orl     $0x10000, %eax
1:      popw    %es
        popw    %ds
        popl    %ebx
        popl    %edi
        popl    %esi
        popl    %ebp
        retl
savedStackSegment:
        .word   0
savedStackPointer:
        .word   0

// The driver's INT 24h handler: a critical error (a drive not ready on a
// search along PATH, say) fails the DOS call that met it, which then gives
// its error code, instead of asking the user whether to abort the driver.
        .section .text.ZelCriticalError,"ax",@progbits
        .globl ZelCriticalError
ZelCriticalError:
        movb    $3, %al
        iret

        .section .note.GNU-stack,"",@progbits
