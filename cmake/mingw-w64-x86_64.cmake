# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, which has std::thread). Programs run here under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KEB_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KEB_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEB_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KEB_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KEB_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Test programs and the resource tool run under wine while building.
find_program(KEB_WINE wine)
if(KEB_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KEB_WINE})
endif()
