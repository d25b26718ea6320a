# The Debian package: `cpack -G DEB` in a build folder makes zenkaru_<version>_<arch>.deb of what
# `cmake --install` puts in place, under /usr.
set(ZENKARU_PACKAGE_MAINTAINER "The Zenkaru developers <maintainers@zenkaru.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zenkaru)
set(CPACK_PACKAGE_VENDOR "The Zenkaru developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch file renamer with sequence numbers (連番ソフト)")
set(CPACK_PACKAGE_DESCRIPTION
    "Zenkaru renames many files at once by a pattern: sequence numbers with
sub-numbers and letter numbering, the old name inserted anywhere, new
extensions, replacement, added texts, letter case, new creation and
modification times, copy or move into another folder, and a result log that
can be saved and undone. Every new name shows in a preview before anything
changes, and no file is ever overwritten. Its windows are in Japanese.
.
The package holds the program with its windows, zenkaru, and the command-line
front end for scripts, zenkaru-cli, with their manual pages, the menu entry,
a Dolphin service menu and bash completion.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZENKARU_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; Qt's platform plugins, which open the
# windows, are loaded at run time and so are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(ZENKARU_BUILD_GUI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    # The windows are laid out for this font.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
endif()
include(CPack)
