# What 'cmake --install' puts into the prefix, and the Debian package made of it ('make deb').
include(GNUInstallDirs)

set(KS_APP_ID org.ksclient.KSClient)
set(KS_RES ${PROJECT_SOURCE_DIR}/res)

install(TARGETS ksclient RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ksclient-main RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/ksclient)
install(FILES ${KS_RES}/desktop/${KS_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KS_RES}/desktop/${KS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${KS_RES}/icons/main-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${KS_APP_ID}.png)
endforeach()
install(FILES ${KS_RES}/icons/main.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KS_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ksclient)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KSClient developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client of the Kesa web messenger")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the Kesa messenger's web front end from a server you choose, with a tray icon,\n\
notification tips and a screen-capture tool that saves JPEG files and copies to the clipboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The KSClient developers <ksclient@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ksclient.example.org/")
# Library dependencies as dpkg-shlibdeps finds them in the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
