# Fails when the latest entry of the package changelog or the latest release of the AppStream
# metadata is not the program's version: a new version needs both written.
#   cmake -DVERSION=x.y.z -DCARPETA=packaging -P ComprobarVersion.cmake
file(STRINGS "${CARPETA}/changelog" primera LIMIT_COUNT 1)
if(NOT primera MATCHES "^ubrenova \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog no empieza con una entrada de ubrenova")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "packaging/changelog está en ${CMAKE_MATCH_1}; el programa es ${VERSION}: agregue la entrada")
endif()
file(READ "${CARPETA}/ubrenova.metainfo.xml" metadatos)
if(NOT metadatos MATCHES "<release version=\"([^\"]+)\"")
  message(FATAL_ERROR "packaging/ubrenova.metainfo.xml no tiene versiones (releases)")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "packaging/ubrenova.metainfo.xml está en ${CMAKE_MATCH_1}; el programa es ${VERSION}: agregue la versión")
endif()
