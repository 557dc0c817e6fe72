# Cross-compiling for Windows with mingw-w64 (posix threads).
# - The Windows backend and its tests (tests/desktop/windows-cross): a static runtime, so the
#   tests run under wine without extra DLLs.
# - The whole program: TRUNDLE_QT_MINGW (a CMake or environment variable) names Qt for Windows
#   (see tools/qt-mingw/build.sh); the libraries Debian does not build for mingw come from
#   ${TRUNDLE_CACHE:-/var/cache/trundlings}/mingw-deps (tools/mingw-deps/build.sh). The runtime
#   is then shared with Qt's DLLs and deployed beside the executable.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

if(NOT TRUNDLE_QT_MINGW AND DEFINED ENV{TRUNDLE_QT_MINGW})
    set(TRUNDLE_QT_MINGW "$ENV{TRUNDLE_QT_MINGW}")
endif()
if(NOT TRUNDLE_MINGW_DEPS)
    if(DEFINED ENV{TRUNDLE_CACHE})
        set(TRUNDLE_MINGW_DEPS "$ENV{TRUNDLE_CACHE}/mingw-deps")
    else()
        set(TRUNDLE_MINGW_DEPS /var/cache/trundlings/mingw-deps)
    endif()
endif()
# try_compile projects read this file again and see only what is passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRUNDLE_QT_MINGW TRUNDLE_MINGW_DEPS)

if(TRUNDLE_QT_MINGW)
    list(APPEND CMAKE_FIND_ROOT_PATH "${TRUNDLE_QT_MINGW}" "${TRUNDLE_MINGW_DEPS}")
    list(APPEND CMAKE_PREFIX_PATH "${TRUNDLE_QT_MINGW}" "${TRUNDLE_MINGW_DEPS}")
    # moc, rcc and uic are the build machine's (qt6-base-dev-tools).
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
    set(ENV{PKG_CONFIG_LIBDIR} "${TRUNDLE_MINGW_DEPS}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
else()
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
