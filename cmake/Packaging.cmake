# Installation and the Debian packages. Installed, the programs keep the portable layout in
# lib/bexel (bexel, Menu/orvo and its preview module, Skin/), which the disc build copies from;
# bin/ holds links to the two programs, and the desktop finds them through their .desktop files.
# Projects then live in the user's data folder, as the program folder is not the user's.
#
# Two components, one package each: "programs" (package bexel) and "runtime" (package
# bexel-disc-runtime), the player's runtime for discs and the Windows player (Menu/Orvo.exe). The runtime goes into lib/bexel/runtime,
# not beside the installed player: the player's RPATH is $ORIGIN/lib and its Qt reads qt.conf
# beside it, so in Menu/ the installed player would load the bundled libraries and only the
# bundled plugins instead of the system's. The disc build takes the runtime from runtime/ when
# the player folder holds none.
include(GNUInstallDirs)
set(BEXEL_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/bexel)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programs)

install(TARGETS bexel RUNTIME DESTINATION ${BEXEL_INSTALL_DIR})
install(TARGETS orvo RUNTIME DESTINATION ${BEXEL_INSTALL_DIR}/Menu)
install(TARGETS orvo_preview LIBRARY DESTINATION ${BEXEL_INSTALL_DIR}/Menu)
# The skin sets as the build drew them (not AppDir/Skin, where a program run from the build
# folder may have left something).
install(DIRECTORY ${BEXEL_SKIN_SETS}/ DESTINATION ${BEXEL_INSTALL_DIR}/Skin OPTIONAL)
# The player's runtime as scripts/make-runtime.sh laid it out in AppDir/Menu.
if(BEXEL_PLAYER_RUNTIME)
    set(runtime_dir ${BEXEL_APPDIR}/Menu)
    install(DIRECTORY ${runtime_dir}/lib ${runtime_dir}/plugins ${runtime_dir}/fonts
                      ${runtime_dir}/translations
            DESTINATION ${BEXEL_INSTALL_DIR}/runtime COMPONENT runtime)
    install(FILES ${runtime_dir}/qt.conf DESTINATION ${BEXEL_INSTALL_DIR}/runtime
            COMPONENT runtime)
    # Its copyright file quotes those of the Debian packages its files come from.
    install(CODE "execute_process(COMMAND ${PROJECT_SOURCE_DIR}/cmake/runtime-copyright.sh
                      ${runtime_dir}
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/bexel-disc-runtime/copyright\"
                      COMMAND_ERROR_IS_FATAL ANY)"
            COMPONENT runtime)
    # The Windows player goes with the runtime: copied onto discs, never run here. It lies in
    # Menu/ beside the Linux player, where the disc build takes it from.
    if(BEXEL_WINDOWS_PLAYER)
        install(FILES ${BEXEL_WINDOWS_PLAYER_EXE} DESTINATION ${BEXEL_INSTALL_DIR}/Menu
                COMPONENT runtime)
    endif()
endif()
foreach(link bexel:bexel orvo:Menu/orvo)
    string(REPLACE ":" ";" pair ${link})
    list(GET pair 0 name)
    list(GET pair 1 target)
    install(CODE "
        set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${bin}\")
        file(CREATE_LINK \"../${BEXEL_INSTALL_DIR}/${target}\" \"\${bin}/${name}\" SYMBOLIC)")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/bexel.desktop
              ${PROJECT_SOURCE_DIR}/assets/desktop/orvo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bexel)
install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/bexel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${PROJECT_SOURCE_DIR}/assets/player/orvo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
# The programs are shipped stripped; their debug information goes into the package
# bexel-dbgsym (a .ddeb) beside them. (CPACK_STRIP_FILES would strip it before it is split off.)
set(CPACK_DEBIAN_PROGRAMS_DEBUGINFO_PACKAGE ON)
set(CPACK_COMPONENTS_ALL programs)
if(BEXEL_PLAYER_RUNTIME)
    list(APPEND CPACK_COMPONENTS_ALL runtime)
endif()
set(CPACK_PACKAGE_NAME bexel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Bexel developers <bexel@localhost>")
# Each package's description begins with its own summary line (CPackDeb would put one summary
# before both when CPACK_PACKAGE_DESCRIPTION_SUMMARY is set).
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
    "Menu disc editor and player for video files\nBexel turns a set of video files into a self-starting menu disc: movie list, chapter parts, skins, disc icon and the disc folder build. Orvo plays such a disc: menu, thumbnails, chapters, preview and full-screen playback.")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME bexel)
# The dependencies are the packages of the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk | fonts-vlgothic")
if(BEXEL_PLAYER_RUNTIME)
    string(PREPEND CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS
           "bexel-disc-runtime (= ${CPACK_PACKAGE_VERSION}), ")
endif()

# The runtime is copied onto discs, never run from where it is installed: it needs nothing of
# this system but what the copied player needs of any system, glibc, libstdc++ and libgcc_s,
# at least as new as those it was taken with. dpkg-shlibdeps is not run on it, as its libraries
# are no package's.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME bexel-disc-runtime)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
set(glibc_version "")
execute_process(COMMAND getconf GNU_LIBC_VERSION OUTPUT_VARIABLE glibc_version
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(glibc_version MATCHES "([0-9]+\\.[0-9]+)$")
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6 (>= ${CMAKE_MATCH_1}), libgcc-s1, libstdc++6")
else()
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_ENHANCES bexel)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Player runtime for Bexel's menu discs\nThe player's runtime for Bexel's menu discs: the libraries, Qt plugins, Japanese font and Qt texts that the player on a disc built with the runtime option brings along, so that the disc plays on systems without Qt, mpv or FFmpeg, and the Windows player Orvo.exe, which a disc built with the Windows option starts on Windows. Bexel copies them onto the disc; nothing on this system uses them.")
include(CPack)
