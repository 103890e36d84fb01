#include "icar/CalendarioCaso.h"

#include "data/Dominio.h"
#include "data/Turnos.h"

#include <utility>

namespace ubrenova {

namespace {

// Far more shifts than any treatment of the catalogue spans; a guard against a line that the rules
// would never close.
constexpr int kTurnosMaximos = 5000;

enum class QueMuestra { Aplica, Descarta, Muestra, Nada };

} // namespace

bool TurnoAntes(const DiaTurno& a, const DiaTurno& b, bool intermedio)
{
    if (a.dia != b.dia) return a.dia < b.dia;
    return TurnoANumero(a.turno, intermedio) < TurnoANumero(b.turno, intermedio);
}

CalendarioLinea CalendarioDeLinea(const GrillaCaso& caso, const LineaProducto& linea,
                                  const std::optional<AltaManual>& alta)
{
    CalendarioLinea r;
    // The case runs on the grid it was recorded with, whatever the farm milks now.
    const bool intermedio = IntermedioDelCaso(caso.turnos, caso.intermedioTambo);
    const int s0 = TurnoANumero(caso.turno, intermedio);
    const bool conAplicaciones = linea.tipo == kTipoPomo || linea.tipo == kTipoInyectable;
    const bool esDescarte = linea.tipo == kTipoDescarte;
    const bool esCet = linea.tipo == kTipoCet;
    if (!conAplicaciones && !esDescarte && !esCet) return r;

    // What the list shows of this line at one shift.
    const auto estado = [&](const DiaTurno& t) {
        const int s = TurnoANumero(t.turno, intermedio);
        if (conAplicaciones) {
            const int n = NumeroAplicacion(caso.dia, t.dia, s, s0, caso.turnos, linea.cantidad,
                                           linea.frecuencia, linea.descarte);
            if (n >= 1) return std::pair{QueMuestra::Aplica, n};
            return std::pair{n == kDescarte ? QueMuestra::Descarta : QueMuestra::Nada, 0};
        }
        if (esCet)
            return std::pair{AvisoCET(caso.dia, t.dia, s, s0, caso.turnos).isEmpty() ? QueMuestra::Nada
                                                                                     : QueMuestra::Muestra,
                             0};
        const QString texto = AvisoDescarte(caso.dia, t.dia, s, s0, caso.turnos, linea.descarte);
        return std::pair{
            texto.startsWith(QStringLiteral("Descarte")) ? QueMuestra::Descarta : QueMuestra::Nada, 0};
    };

    DiaTurno t{caso.dia, caso.turno};
    for (int i = 0; i < kTurnosMaximos; ++i, t = TurnoSiguiente(t.dia, t.turno, intermedio)) {
        const auto [e, numero] = estado(t);
        if (e == QueMuestra::Nada) {
            // A line the list never shows (a case it cannot place, a discard of no shifts) withholds
            // nothing.
            if (!esCet && i > 0) r.finDescarte = t;
            break;
        }
        if (e == QueMuestra::Aplica) r.aplicaciones.append({numero, t});
        r.ultimo = t;
    }

    // "Descarte permanente" and the system's culture products hold the milk until the manual
    // discharge; from the discharge on, the line keeps its own withdrawal.
    if (esDescarte && EsDescarteHastaAlta(linea.nombre, linea.sistema)) {
        if (!alta || !alta->dia.isValid()) {
            r.hastaAlta = true;
            r.finDescarte.reset();
            return r;
        }
        const DiaTurno desde{alta->dia, alta->turno};
        if (!r.finDescarte || TurnoAntes(*r.finDescarte, desde, intermedio)) {
            r.finDescarte = desde;
            r.ultimo = TurnoAnterior(desde.dia, desde.turno, intermedio);
        }
    }
    return r;
}

} // namespace ubrenova
