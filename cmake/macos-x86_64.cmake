# macOS x86_64, built with zig 0.11.0 (cmake/zig.cmake), which carries the macOS 11 to 13 SDK's
# headers and libc++. The programs link as Mach-O but cannot run here.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(zig_target x86_64-macos)
set(CMAKE_INSTALL_NAME_TOOL ${CMAKE_CURRENT_LIST_DIR}/no-install-name-tool)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
