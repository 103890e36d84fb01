# Writes a program's manual page from its own --help and --version (help2man), so the page never
# drifts from the program, and compresses it as Debian wants it.
#   cmake -DPROGRAMA=... -DDESCRIPCION=... -DSALIDA=.../programa.1.gz -DVEASE=otro [-DCOMANDOS=ON]
#         -P PaginaManual.cmake
# With COMANDOS, the page also carries each command's own help (PROGRAMA COMANDO --help); VEASE
# names the other program's page.
# The help names the database file in use on the machine that runs it; a manual page describes
# the rule only, so that line is left out.
foreach(v PROGRAMA DESCRIPCION SALIDA VEASE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "PaginaManual.cmake: falta ${v}")
  endif()
endforeach()

get_filename_component(nombre "${SALIDA}" NAME)
string(REGEX REPLACE "\\.1\\.gz$" "" nombre "${nombre}")
get_filename_component(carpeta "${SALIDA}" DIRECTORY)
set(pagina "${carpeta}/${nombre}.1")
set(agregado "${carpeta}/${nombre}.h2m")

# Roff reads a leading dot or quote as a request and a backslash as an escape.
function(a_roff texto salida)
  string(REPLACE "\\" "\\e" texto "${texto}")
  string(REPLACE "-" "\\-" texto "${texto}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" texto "\n${texto}")
  string(SUBSTRING "${texto}" 1 -1 texto)
  set(${salida} "${texto}" PARENT_SCOPE)
endfunction()

a_roff("${VEASE}" vease)
set(texto "[SEE ALSO]\n.BR ${vease} (1)\n")
if(COMANDOS)
  execute_process(COMMAND "${PROGRAMA}" --help OUTPUT_VARIABLE ayuda RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${PROGRAMA} --help falló")
  endif()
  # The command names are the words at the start of the lines under "Comandos:".
  string(REGEX MATCH "\nComandos:\n(  [^\n]*\n)+" lista "${ayuda}")
  string(REGEX MATCHALL "\n  [a-z][a-z-]*" nombres "${lista}")
  if(NOT nombres)
    message(FATAL_ERROR "${PROGRAMA} --help no lista comandos")
  endif()
  string(APPEND texto "[COMMANDS]\n")
  foreach(n IN LISTS nombres)
    string(STRIP "${n}" n)
    execute_process(COMMAND "${PROGRAMA}" ${n} --help OUTPUT_VARIABLE uno RESULT_VARIABLE r)
    if(NOT r EQUAL 0)
      message(FATAL_ERROR "${PROGRAMA} ${n} --help falló")
    endif()
    a_roff("${uno}" uno)
    a_roff("${n}" titulo)
    string(APPEND texto ".SS ${titulo}\n.nf\n${uno}.fi\n")
  endforeach()
endif()
file(WRITE "${agregado}" "${texto}")

execute_process(
  COMMAND help2man --no-info --locale=C.UTF-8 --section=1 "--name=${DESCRIPCION}" "--include=${agregado}"
          "--output=${pagina}" "${PROGRAMA}"
  RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "help2man falló con ${PROGRAMA}")
endif()

file(READ "${pagina}" texto)
string(REGEX REPLACE "\n[^\n]*En uso: [^\n]*" "" texto "${texto}")
string(REGEX REPLACE "\n\\.PP\n(\\.PP\n)+" "\n.PP\n" texto "${texto}")
file(WRITE "${pagina}" "${texto}")

# -n leaves the name and time out of the archive, so the same page gives the same file.
execute_process(COMMAND gzip -9nf "${pagina}" RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "gzip falló con ${pagina}")
endif()
file(REMOVE "${agregado}")
