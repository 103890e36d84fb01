# Debian's standard compiler and linker flags, the ones dpkg-buildflags gives a package built with
# every hardening feature: stack protector, _FORTIFY_SOURCE, format checks, read-only relocations
# and immediate binding (-z relro -z now); PIE is the compiler's default. The everyday build, CI
# and the package all compile with them, so the tested programs are the packaged ones.
#
# Optimisation and debug information stay the build type's (RelWithDebInfo by default), and
# _FORTIFY_SOURCE is left out of Debug builds, where it cannot work without optimisation.
option(UBRENOVA_FLAGS_DEBIAN "Compile with Debian's hardening flags (dpkg-buildflags)" ON)
if(NOT UBRENOVA_FLAGS_DEBIAN)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "Sin dpkg-buildflags: se compila sin las opciones de endurecimiento de Debian")
  return()
endif()

function(ubrenova_dpkg_flags variable salida)
  # From the source folder, so the path it maps away in debug information is that one.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${variable}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE texto OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${variable} falló")
  endif()
  separate_arguments(lista UNIX_COMMAND "${texto}")
  list(FILTER lista EXCLUDE REGEX "^-(g|O[0-9s]?)$")
  set(${salida} ${lista} PARENT_SCOPE)
endfunction()

ubrenova_dpkg_flags(CPPFLAGS cppflags)
ubrenova_dpkg_flags(CXXFLAGS cxxflags)
ubrenova_dpkg_flags(LDFLAGS ldflags)
set(fortify ${cppflags})
list(FILTER fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
add_compile_options(${cppflags} ${cxxflags} "$<$<NOT:$<CONFIG:Debug>>:${fortify}>")
add_link_options(${ldflags})
message(STATUS "Opciones de Debian: ${cppflags} ${fortify} ${cxxflags} | ${ldflags}")
