// The one trampoline every call between the host and i386 module code passes:
//
//   void i386_checked_call(const void* target, const uint32_t* args, uint32_t bytes,
//                          I386CallRecord* record)     (cdecl)
//
// copies `bytes` argument bytes onto a 16-byte aligned stack, sets the x87
// control word Windows runs with (0x027F: 53-bit precision, exceptions masked),
// puts sentinels into EBX and EDI, calls `target` and writes into `record` what
// the callee left: EAX, EDX, the stack pointer before and after the call, EBX,
// ESI and EDI, ST(0) as a double and the x87 environment before and after. Then
// it empties the x87 stack and gives the caller its own control word back, so a
// faulty callee is reported by the C++ side instead of corrupting the caller.
//
//   i386_host_entry                                    (reached from a thunk)
//
// is where a module's call into the host arrives: the thunk pushed its
// I386HostSpec and called here; the C++ dispatcher makes the checked call and the
// result goes back to the module in EAX/EDX, or on the x87 stack for a double.

#define R_EAX 0
#define R_EDX 4
#define R_ESP_AT_CALL 8
#define R_ESP_AFTER 12
#define R_EBX 16
#define R_ESI 20
#define R_EDI 24
#define R_ST0 32
#define R_ENV_BEFORE 40
#define R_ENV_AFTER 68

#define EBX_SENTINEL 0x1B5EC0DE
#define EDI_SENTINEL 0x2D5EC0DE

    .text
    .globl i386_checked_call
    .type i386_checked_call, @function
i386_checked_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $4, %esp
    fnstcw -16(%ebp)                // the caller's control word
    movl 20(%ebp), %ecx
    fnstenv R_ENV_BEFORE(%ecx)      // also masks every exception: set again below
    movw $0x027F, -14(%ebp)
    fldcw -14(%ebp)

    movl 16(%ebp), %ecx             // room for the arguments, aligned at the call
    movl %esp, %eax
    subl %ecx, %eax
    andl $-16, %eax
    movl %eax, %esp
    movl 12(%ebp), %esi
    movl %esp, %edi
    shrl $2, %ecx
    cld
    rep movsl

    movl 20(%ebp), %ecx
    movl %esp, R_ESP_AT_CALL(%ecx)
    movl %esp, %esi
    movl $EBX_SENTINEL, %ebx
    movl $EDI_SENTINEL, %edi
    call *8(%ebp)

    movl 20(%ebp), %ecx
    movl %eax, R_EAX(%ecx)
    movl %edx, R_EDX(%ecx)
    movl %esp, R_ESP_AFTER(%ecx)
    movl %ebx, R_EBX(%ecx)
    movl %esi, R_ESI(%ecx)
    movl %edi, R_EDI(%ecx)
    fnstenv R_ENV_AFTER(%ecx)       // exceptions masked from here on
    fstl R_ST0(%ecx)                // an empty ST(0) stores NaN; the record tells
    fninit
    fldcw -16(%ebp)

    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    .size i386_checked_call, .-i386_checked_call

// Stack on arrival: [esp] return into the thunk, [esp+4] the thunk's host function record,
// [esp+8] the module's return address, [esp+12] the module's arguments.
#define SPEC_RETURNS_DOUBLE 0

    .globl i386_host_entry
    .type i386_host_entry, @function
i386_host_entry:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $16, %esp                  // the result: EAX, EDX, a double
    movl %esp, %esi
    leal 16(%ebp), %edx             // the module's arguments
    andl $-16, %esp
    subl $4, %esp
    pushl %esi
    pushl %edx
    pushl 8(%ebp)
    call i386_host_dispatch         // (function, args, result), cdecl
    movl %esi, %esp
    movl 8(%ebp), %ecx
    movl 0(%esi), %eax
    movl 4(%esi), %edx
    cmpl $0, SPEC_RETURNS_DOUBLE(%ecx)
    je 1f
    fldl 8(%esi)
1:
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret $4
    .size i386_host_entry, .-i386_host_entry

    .section .note.GNU-stack,"",@progbits
