# Installation and the Debian package. Installed, the programs keep the portable layout in
# lib/bexel (bexel, Menu/orvo and its preview module, Skin/), which the disc build copies from;
# bin/ holds links to the two programs, and the desktop finds them through their .desktop files.
# Projects then live in the user's data folder, as the program folder is not the user's.
include(GNUInstallDirs)
set(BEXEL_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/bexel)

install(TARGETS bexel RUNTIME DESTINATION ${BEXEL_INSTALL_DIR})
install(TARGETS orvo RUNTIME DESTINATION ${BEXEL_INSTALL_DIR}/Menu)
install(TARGETS orvo_preview LIBRARY DESTINATION ${BEXEL_INSTALL_DIR}/Menu)
# What the build lays out beside the programs (skin sets, the player's runtime when made).
install(DIRECTORY ${BEXEL_APPDIR}/Skin DESTINATION ${BEXEL_INSTALL_DIR} OPTIONAL)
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
install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/bexel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${PROJECT_SOURCE_DIR}/assets/player/orvo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bexel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Bexel developers <bexel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Menu disc editor and player for video files")
set(CPACK_PACKAGE_DESCRIPTION
    "Bexel turns a set of video files into a self-starting menu disc: movie list, chapter parts, skins, disc icon and the disc folder build. Orvo plays such a disc: menu, thumbnails, chapters, preview and full-screen playback.")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dependencies are the packages of the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk | fonts-vlgothic")
include(CPack)
