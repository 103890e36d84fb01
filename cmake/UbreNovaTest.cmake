# ubrenova_add_test(<name> SOURCES <files...> [LIBS <targets...>])
# Builds one Qt Test program and registers it with CTest. Every test runs
# offscreen with a fixed locale so results do not depend on the machine.
# AMBOS_MOTORES registers the test a second time as <name>_servidor, run against a database on the
# private PostgreSQL server that scripts/test starts (UBRENOVA_PRUEBA_SERVIDOR); the fixture reads
# UBRENOVA_PRUEBA_MOTOR to choose.
function(ubrenova_add_test name)
  cmake_parse_arguments(ARG "AMBOS_MOTORES" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ubrenova_testsupport ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;UBRENOVA_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 300)
  if(ARG_AMBOS_MOTORES)
    add_test(NAME ${name}_servidor COMMAND ${name})
    set_tests_properties(${name}_servidor PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;UBRENOVA_BIN_DIR=${CMAKE_BINARY_DIR}/bin;UBRENOVA_PRUEBA_MOTOR=servidor"
      TIMEOUT 300)
  endif()
endfunction()
