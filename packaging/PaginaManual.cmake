# Writes a program's manual page from its source (packaging/man/PROGRAMA.IDIOMA.1.in) and
# compresses it as Debian wants it. The page must stay true to the program's own --help: it fails
# when the page does not name one of the options --help lists, or (for a program with commands)
# has no subsection for one of its commands. With COMANDOS, @COMANDOS@ is filled with each
# command's own help (PROGRAMA COMANDO --help), word for word.
#   cmake -DPROGRAMA=... -DFUENTE=....1.in -DSALIDA=.../programa.1.gz -DVERSION=x.y.z
#         -DFECHA=aaaa-mm-dd [-DCOMANDOS=ON] -P PaginaManual.cmake
cmake_minimum_required(VERSION 3.25)

foreach(v PROGRAMA FUENTE SALIDA VERSION FECHA)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "PaginaManual.cmake: falta ${v}")
  endif()
endforeach()

get_filename_component(nombre "${FUENTE}" NAME)
string(REGEX REPLACE "\\.[a-z][a-z]\\.1\\.in$" "" nombre "${nombre}")
string(REGEX REPLACE "\\.gz$" "" pagina "${SALIDA}")

# Roff reads a leading dot or quote as a request, a backslash as an escape and "-" as a hyphen.
function(a_roff texto salida)
  string(REPLACE "\\" "\\e" texto "${texto}")
  string(REPLACE "-" "\\-" texto "${texto}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" texto "\n${texto}")
  string(SUBSTRING "${texto}" 1 -1 texto)
  set(${salida} "${texto}" PARENT_SCOPE)
endfunction()

function(ayuda_de salida)
  execute_process(COMMAND "${PROGRAMA}" ${ARGN} OUTPUT_VARIABLE texto RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${PROGRAMA} ${ARGN} falló")
  endif()
  set(${salida} "${texto}" PARENT_SCOPE)
endfunction()

file(READ "${FUENTE}" texto)
ayuda_de(ayuda --help)

# The command names are the words at the start of the lines under "Comandos:".
set(nombres)
string(REGEX MATCH "\nComandos:\n(  [^\n]*\n)+" lista "${ayuda}")
if(lista)
  string(REGEX MATCHALL "\n  [a-z][a-z-]*" nombres "${lista}")
  list(TRANSFORM nombres STRIP)
endif()

if(COMANDOS)
  if(NOT nombres)
    message(FATAL_ERROR "${PROGRAMA} --help no lista comandos")
  endif()
  set(comandos "")
  foreach(n IN LISTS nombres)
    ayuda_de(uno ${n} --help)
    a_roff("${uno}" uno)
    a_roff("${n}" titulo)
    string(APPEND comandos ".SS ${titulo}\n.nf\n${uno}.fi\n")
  endforeach()
  string(REPLACE "@COMANDOS@\n" "${comandos}" texto "${texto}")
endif()
string(REPLACE "@VERSION@" "${VERSION}" texto "${texto}")
string(REPLACE "@FECHA@" "${FECHA}" texto "${texto}")
if(texto MATCHES "@[A-Z]+@")
  message(FATAL_ERROR "${FUENTE}: queda ${CMAKE_MATCH_0} sin completar")
endif()

# Every option of --help (the words starting with "-" at the start of the lines under
# "Opciones:") is named in the page, as roff writes it.
string(REGEX MATCH "\nOpciones:\n(  [^\n]*\n)+" bloque "${ayuda}")
string(REGEX MATCHALL "\n  -[-a-zA-Z]+(, -[-a-zA-Z]+)?" opciones "${bloque}")
if(NOT opciones)
  message(FATAL_ERROR "${PROGRAMA} --help no lista opciones")
endif()
string(REPLACE "," ";" opciones "${opciones}")
foreach(o IN LISTS opciones)
  string(STRIP "${o}" o)
  string(REPLACE "-" "\\\\-" patron "${o}")
  if(NOT "${texto}\n" MATCHES "${patron}[^-a-zA-Z]")
    message(FATAL_ERROR "${FUENTE} no nombra la opción ${o} de ${nombre} --help")
  endif()
endforeach()
foreach(n IN LISTS nombres)
  a_roff("${n}" titulo)
  string(FIND "${texto}" "\n.SS ${titulo}\n" hallado)
  if(hallado LESS 0)
    message(FATAL_ERROR "${FUENTE} no describe el comando ${n} de ${nombre} --help")
  endif()
endforeach()

file(WRITE "${pagina}" "${texto}")
# -n leaves the name and time out of the archive, so the same page gives the same file.
execute_process(COMMAND gzip -9nf "${pagina}" RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "gzip falló con ${pagina}")
endif()
