# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and Qt need). Used for Qt itself and for Эрудан: scripts/build-windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ERUDAN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ERUDAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ERUDAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ERUDAN_MINGW_TRIPLE}-windres)

# Headers, libraries and packages only from the MinGW tree and the prefixes given on the command
# line (the cross-built Qt); programs such as moc and rcc from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ERUDAN_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
