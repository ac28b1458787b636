// vcvars32.bat: the tool chain's set-up script.  The translator sets every
// variable it needs itself, so there is nothing to do.
//
// The translator runs it on every call.  Where VEKT_BARE_START is set it is
// built without the C library, whose start-up (it asks the processor about
// its caches, slow under a hypervisor) would cost more than the run itself:
// it only ends, with status 0.
#if defined(VEKT_BARE_START) && defined(__x86_64__) && defined(__linux__)
extern "C" [[noreturn]] void _start() {
  asm volatile("syscall" : : "a"(231), "D"(0) : "rcx", "r11", "memory");  // exit_group(0)
  __builtin_unreachable();
}
#else
int main() { return 0; }
#endif
