# Cross build for Windows with Debian's mingw-w64 compilers. Included by the per-architecture
# toolchain files, which set TOLVEX_MINGW_TRIPLE and TOLVEX_WINE first.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix thread model: GCC 12's default -win32 variant has no std::thread.
set(CMAKE_C_COMPILER ${TOLVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLVEX_MINGW_TRIPLE}-windres)

# Libraries and headers come from the mingw-w64 tree only, never from the host's; programs
# (the code generators of the build) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TOLVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config likewise: the host's .pc files describe libraries this compiler cannot link.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${TOLVEX_MINGW_TRIPLE}/lib/pkgconfig)

# CTest discovers and runs the test programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${TOLVEX_WINE})

# The C++ runtime goes into each program, so that Wine needs no DLLs beside it.
# No link time in the PE header: the same sources give the same executable, byte for byte.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
