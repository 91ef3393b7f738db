# The tree cross-compiled for Windows (toolchain cmake/mingw-w64.cmake, Qt from
# scripts/build-qt-windows.sh in CMAKE_PREFIX_PATH): Orvo.exe and its tests, which the Linux
# build runs under Wine. Included from the top CMakeLists.txt, which stops after it.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)

# Wide-character Windows calls; no min/max macros in the way of std::min.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
# The compiler's own runtime goes into the program: nothing beside Orvo.exe but the disc.
# Stripped: the disc carries no symbols.
add_link_options(-static -static-libgcc -static-libstdc++ -s)

# The host build names its AppDir, so that Orvo.exe lands beside the Linux player.
if(NOT BEXEL_APPDIR)
    set(BEXEL_APPDIR ${CMAKE_BINARY_DIR}/AppDir)
endif()
file(MAKE_DIRECTORY ${BEXEL_APPDIR}/Menu)

add_subdirectory(shared)
add_subdirectory(player)

include(CTest)
if(BUILD_TESTING)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
    # GoogleTest from Debian's sources (libgtest-dev), built with the cross compiler.
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    add_subdirectory(tests/windows)
endif()
