#pragma once

#include "cli/CliContext.h"

namespace ubrenova {
struct Estado;
}

namespace ubrenova::cli {

int ComandoTratamientos(Contexto& c, const QStringList& args);
int ComandoAlta(Contexto& c, const QStringList& args);
int ComandoNoAplicados(Contexto& c, const QStringList& args);
int ComandoEmparejarSala(Contexto& c, const QStringList& args);
int ComandoDispositivosSala(Contexto& c, const QStringList& args);
int ComandoRevocarSala(Contexto& c, const QStringList& args);

// The shift of --turno: M, I or T, and I only where the farm milks the intermediate shift.
QString LeerTurno(const Opciones& o, const Estado& estado);

} // namespace ubrenova::cli
