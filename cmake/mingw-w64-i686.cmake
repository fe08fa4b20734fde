# Windows i686, the 32-bit platform the client is for: cmake --preset windows-x86
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOLVEX_MINGW_TRIPLE i686-w64-mingw32)
# The 32-bit loader of Debian's wine32:i386; wine64 alone cannot load a 32-bit program.
set(TOLVEX_WINE /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
