# Windows x86_64: cmake --preset windows-x64
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOLVEX_MINGW_TRIPLE x86_64-w64-mingw32)
# Debian's wine64 package puts its loader outside PATH.
set(TOLVEX_WINE /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
