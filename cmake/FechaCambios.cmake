# The day of the latest changelog entry dates what the package holds: the user manual's creation
# date, the manual pages' date and, through SOURCE_DATE_EPOCH (scripts/package), every time stamp
# inside the .deb. The same sources give the same package, whenever it is built.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
execute_process(COMMAND dpkg-parsechangelog -l ${PROJECT_SOURCE_DIR}/packaging/changelog -STimestamp
                OUTPUT_VARIABLE UBRENOVA_EPOCA OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r)
if(NOT r EQUAL 0 OR NOT UBRENOVA_EPOCA MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No se pudo leer la fecha de packaging/changelog (dpkg-parsechangelog)")
endif()
set(epoca_anterior "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${UBRENOVA_EPOCA})
string(TIMESTAMP UBRENOVA_FECHA_CAMBIOS "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${epoca_anterior}")

