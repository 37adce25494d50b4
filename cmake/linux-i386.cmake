# Linux i386 built on an x86-64 host with g++ -m32 (g++-multilib); the tests run natively.
# Float arithmetic stays on the x87 unit, as i386 code has it by default: no -mfpmath=sse, since
# exactness with x87's wider registers is what this build checks.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
# A kernel built without 32-bit support cannot start i386 programs (the dynamic loader is one):
# there the tests run under qemu-i386, whose x87 keeps the full 80-bit precision.
execute_process(COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE runs_i386 OUTPUT_QUIET
                ERROR_QUIET)
if(NOT runs_i386 EQUAL 0)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
endif()
