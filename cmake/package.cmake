# Installing and packaging: the programs into bin/, the files they read into
# share/hearing-game/ (the layout of cmake/layout.cmake), and a Debian
# package of both with `cpack -G DEB` in a build folder.
foreach(program hearing-game hearing-sim hearing-demo hearing-archive tone-meter hearing-server)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${HG_BIN_DIR})
  endif()
endforeach()

set(HG_PACKAGE_MAINTAINER "Hearing game developers <hearing-game@localhost>"
    CACHE STRING "The Maintainer field of the Debian package: name <address>")

set(CPACK_PACKAGE_NAME hearing-game)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HG_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hearing-screening game for children")
# Lines of at most 80 characters, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A child catches glowing bugs with a net; each release of bugs comes with\n"
       "a pure tone in one ear. The game estimates a threshold per ear and\n"
       "frequency and reports them. With hearing-archive (the archive of finished\n"
       "tests), hearing-sim (simulated children), hearing-demo, tone-meter and\n"
       "hearing-server (a school's or district's screening server).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HG_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the programs link, as dpkg-shlibdeps finds them (SDL2,
# SDL2_ttf, the C++ runtime), and what the programs open by name: the fonts
# of the desktop texts (Latin, Chinese, fixed-width).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
# The report page opens in the desktop's browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
