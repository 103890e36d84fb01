# The Debian package, ubrenova_<version>_<arch>.deb in the build folder (bash scripts/package).
set(UBRENOVA_MANTENEDOR "Equipo de UbreNova <ubrenova@example.org>"
    CACHE STRING "Responsable del paquete Debian: Nombre <correo>")

# The project's site, also named in the AppStream metadata (homepage, manual, bug tracker and the
# screenshots published under capturas/): a placeholder until the project has one.
set(UBRENOVA_SITIO "https://ubrenova.example.org/" CACHE STRING "Sitio del proyecto (Homepage del paquete)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ubrenova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipo de UbreNova")
set(CPACK_PACKAGE_CONTACT "${UBRENOVA_MANTENEDOR}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build; the package carries stripped programs.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${UBRENOVA_MANTENEDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what Qt loads at run time is named:
# the SQLite driver (the farm's database).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# The PostgreSQL driver, for a farm kept on a server and shared by several PCs; Qt's own
# translations, so the standard dialogs speak Spanish (without them they speak English); Liberation
# Sans, the free font with Arial's widths that the printed reports are laid out for (with a wider
# fallback font a narrow column wraps or cuts its text).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, qt6-translations-l10n, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${UBRENOVA_SITIO}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "mastitis cases and treatment lists for dairy farms
UbreNova records the mastitis cases and other diseases of the milking herd.
From that record it builds the treatment list of every milking, the herd's
health figures, the export of treatments for herd management software and
backups of the farm. The interface is in Spanish; ubrenova-cli answers the
same questions without windows.

UbreNova registra los casos de mastitis y otras enfermedades del rodeo en
ordeño. De ese registro salen la lista de tratamientos de cada turno, los
indicadores sanitarios del tambo, la exportación de tratamientos para el
software de gestión y las copias de seguridad. ubrenova-cli responde las
mismas consultas sin ventanas.")

include(CPack)
