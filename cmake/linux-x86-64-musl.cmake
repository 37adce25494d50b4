# Linux x86-64 with musl and LLVM's libc++, as on Alpine, built with zig 0.11.0 (cmake/zig.cmake).
# zig links musl programs statically, so they run here natively and the whole suite runs.
set(zig_target x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
