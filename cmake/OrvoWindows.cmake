# Orvo.exe, the player cross-built for Windows, as a build of its own inside this one (the
# same sources with cmake/mingw-w64.cmake and the Windows Qt of scripts/build-qt-windows.sh,
# which builds that Qt once per machine). It lands beside the Linux player in AppDir/Menu.
option(BEXEL_WINDOWS_PLAYER "Cross-build Orvo.exe, the Windows player, and test it under Wine" ON)
if(NOT BEXEL_WINDOWS_PLAYER)
    return()
endif()

execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-qt-windows.sh
    OUTPUT_VARIABLE BEXEL_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE qt_status)
if(NOT qt_status EQUAL 0 OR NOT EXISTS ${BEXEL_WINDOWS_QT}/lib/cmake/Qt6)
    message(FATAL_ERROR "The Windows player needs its Qt and mingw-w64 (scripts/install-deps.sh "
                        "installs both); -DBEXEL_WINDOWS_PLAYER=OFF builds without it.")
endif()
message(STATUS "Qt for the Windows player: ${BEXEL_WINDOWS_QT}")

set(BEXEL_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows)
set(BEXEL_WINDOWS_PLAYER_EXE ${BEXEL_APPDIR}/Menu/Orvo.exe)
include(ExternalProject)
ExternalProject_Add(orvo_windows
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${BEXEL_WINDOWS_BUILD}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
        -DCMAKE_PREFIX_PATH=${BEXEL_WINDOWS_QT}
        -DQT_HOST_PATH=/usr
        -DCMAKE_BUILD_TYPE=Release
        -DBEXEL_WERROR=${BEXEL_WERROR}
        -DBEXEL_APPDIR=${BEXEL_APPDIR}
        -DBUILD_TESTING=${BUILD_TESTING}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${BEXEL_WINDOWS_PLAYER_EXE})
