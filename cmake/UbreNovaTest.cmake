# ubrenova_add_test(<name> SOURCES <files...> [LIBS <targets...>] [AMBOS_MOTORES] [SERVIDOR])
# Builds one Qt Test program and registers it with CTest. Every test runs
# offscreen with a fixed locale so results do not depend on the machine.
# AMBOS_MOTORES registers the test a second time as <name>_servidor, run against a database on the
# private PostgreSQL server (UBRENOVA_PRUEBA_SERVIDOR); the fixture reads UBRENOVA_PRUEBA_MOTOR to
# choose. SERVIDOR marks a test that uses that server itself. Either way CTest starts the private
# server before the first such test and stops it after the last (the fixture "servidor_prueba"),
# unless UBRENOVA_PRUEBA_SERVIDOR already names one (scripts/test starts it); without any server
# those tests are skipped, saying so.
set(UBRENOVA_ARCHIVO_SERVIDOR_PRUEBA ${CMAKE_BINARY_DIR}/servidor-prueba.env)
set(UBRENOVA_ENTORNO_PRUEBA
  "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;UBRENOVA_BIN_DIR=${CMAKE_BINARY_DIR}/bin;UBRENOVA_PRUEBA_ARCHIVO_SERVIDOR=${UBRENOVA_ARCHIVO_SERVIDOR_PRUEBA}")
add_test(NAME servidor_prueba_iniciar
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/servidor-prueba ctest-iniciar ${UBRENOVA_ARCHIVO_SERVIDOR_PRUEBA})
set_tests_properties(servidor_prueba_iniciar PROPERTIES FIXTURES_SETUP servidor_prueba TIMEOUT 120)
add_test(NAME servidor_prueba_detener
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/servidor-prueba ctest-detener ${UBRENOVA_ARCHIVO_SERVIDOR_PRUEBA})
set_tests_properties(servidor_prueba_detener PROPERTIES FIXTURES_CLEANUP servidor_prueba TIMEOUT 120)

function(ubrenova_add_test name)
  cmake_parse_arguments(ARG "AMBOS_MOTORES;SERVIDOR" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ubrenova_testsupport ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${UBRENOVA_ENTORNO_PRUEBA}" TIMEOUT 300)
  if(ARG_SERVIDOR)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED servidor_prueba)
  endif()
  if(ARG_AMBOS_MOTORES)
    add_test(NAME ${name}_servidor COMMAND ${name})
    # A run on the server without one exits with 77: CTest reports it skipped.
    set_tests_properties(${name}_servidor PROPERTIES
      ENVIRONMENT "${UBRENOVA_ENTORNO_PRUEBA};UBRENOVA_PRUEBA_MOTOR=servidor"
      FIXTURES_REQUIRED servidor_prueba SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()
endfunction()
