# `make package`: a Debian package of the programs, their data and the desktop integration,
# installed under /usr. Its dependencies are computed from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvx50)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "kvx50 maintainers")
set(CPACK_PACKAGE_CONTACT "kvx50 maintainers <maintainers@kvx50.org>")
# Installed as a system package would be; DESTDIR staging, so that install scripts see the
# real prefix and leave the desktop databases to the package's triggers.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kvx50_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Data, not libraries, so dpkg-shlibdeps cannot see them: Qt's own texts (file dialogs, standard
# buttons) in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "programming software for KV_X50_WQN7 hand-held radios
Reads the whole configuration of a KV_X50_WQN7 radio over its programming
cable, lets you edit the channels and settings in a window, writes them back
and keeps them in data files.

The package holds the application (kvx50), a command-line tool for scripted
reads, writes and conversions (kvx50-cli) and a simulated radio for trying it
out (kvx50-radiosim). Its udev rule gives the user at the desk the usual
programming-cable adapters (CH340/CH341, PL2303, CP210x, FTDI) without joining
a group, and keeps ModemManager away from them.")

include(CPack)
