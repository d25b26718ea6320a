# The Debian package: `cpack -G DEB` in a build folder makes zenkaru_<version>_<arch>.deb of what
# `cmake --install` puts in place, under /usr.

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
changes, and no file is ever overwritten. Its windows, messages and help
are in Japanese.
.
The package holds the program with its windows, zenkaru, and the command-line
front end for scripts, zenkaru-cli, with their manual pages, the menu entry,
file-manager actions and shell completion.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZENKARU_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps. That takes in libqt6gui6, which on this
# release holds the X11 window plugin (libqxcb) the windows open with, so nothing is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(ZENKARU_BUILD_GUI)
    # The windows are laid out for this font; qt6-wayland lets them open without XWayland.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-wayland")
endif()
include(CPack)
