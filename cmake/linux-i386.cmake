# Linux i386 built on an x86-64 host with g++ -m32 (g++-multilib); the tests run natively.
# Float arithmetic stays on the x87 unit, as i386 code has it by default: no -mfpmath=sse, since
# exactness with x87's wider registers is what this build checks.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
