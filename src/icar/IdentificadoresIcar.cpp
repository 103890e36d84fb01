/*
 * Builds the identifiers and timestamps the ICAR export writes. It makes a farm scheme from a
 * normalised code or name, name-based (version 5) UUIDs under a fixed namespace, and RFC 3339
 * shift start times carrying the computer's offset for that hour. The shift hour is TurnoHora's
 * fraction of the day rounded to the hour, and offsets are cached per thread.
 */
#include "icar/IdentificadoresIcar.h"

#include "data/Turnos.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <cmath>

namespace ubrenova {

namespace {

// Lowercases and decomposes the text, drops accent marks, keeps a–z and 0–9, and turns each run of
// anything else into one hyphen, never leading or trailing. For example, "La Esperanza!" becomes
// "la-esperanza".
QString etiqueta(const QString& texto)
{
    QString r;
    bool guion = false;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D).toLower()) {
        if (c.category() == QChar::Mark_NonSpacing) continue; // accents: "ñ" becomes "n"
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            if (guion && !r.isEmpty()) r += u'-';
            r += c;
            guion = false;
        } else {
            guion = true;
        }
    }
    return r;
}

const QUuid& espacioUbreNova()
{
    // Derived from the nil UUID and a fixed name, so it is the same on every run and every
    // computer.
    static const QUuid espacio = QUuid::createUuidV5(QUuid(), QStringLiteral("org.ubrenova"));
    return espacio;
}

// The computer's UTC offset at that hour of that day. Asking the system costs a look at its time
// zone file each time, and an export asks for the same few hours of each day again and again.
int desfaseUtc(const QDate& dia, int hora)
{
    thread_local QHash<qint64, int> vistos;
    // One key per hour of each day: Julian day × 24 + hour.
    const qint64 clave = dia.toJulianDay() * 24 + hora;
    const auto it = vistos.constFind(clave);
    if (it != vistos.cend()) return *it;
    const int desfase = QDateTime(dia, QTime(hora, 0)).offsetFromUtc();
    // Clearing past 100000 entries bounds the cache's memory.
    if (vistos.size() > 100000) vistos.clear();
    vistos.insert(clave, desfase);
    return desfase;
}

QString fechaHora(const QDate& dia, int hora)
{
    const int desfase = desfaseUtc(dia, hora);
    QString t = QStringLiteral("%1-%2-%3T%4:00:00")
                    .arg(dia.year(), 4, 10, QLatin1Char('0'))
                    .arg(dia.month(), 2, 10, QLatin1Char('0'))
                    .arg(dia.day(), 2, 10, QLatin1Char('0'))
                    .arg(hora, 2, 10, QLatin1Char('0'));
    if (desfase == 0) return t + u'Z';
    // An offset of -10800 s gives 180 minutes, written as "-03:00".
    const int minutos = std::abs(desfase) / 60;
    return t + (desfase < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

int horaDeTurno(const QString& turno, int turnosPorDia)
{
    // The day fraction times 24, rounded: 0.5 gives hour 12.
    return static_cast<int>(std::lround(TurnoHora(turno, turnosPorDia) * 24));
}

} // namespace

QString EsquemaDelTambo(const QString& codigoEstablecimiento, const QString& nombreTambo)
{
    const QString codigo = etiqueta(codigoEstablecimiento);
    if (!codigo.isEmpty()) return QStringLiteral("org.ubrenova.establecimiento.") + codigo;
    const QString nombre = etiqueta(nombreTambo);
    if (!nombre.isEmpty()) return QStringLiteral("org.ubrenova.tambo.") + nombre;
    return QStringLiteral("org.ubrenova.tambo");
}

QString IdentificadorEstable(const QString& esquema, const QString& clave)
{
    return QUuid::createUuidV5(espacioUbreNova(), esquema + u'/' + clave).toString(QUuid::WithoutBraces);
}

QString InicioDeTurno(const DiaTurno& turno, int turnosPorDia)
{
    return fechaHora(turno.dia, horaDeTurno(turno.turno, turnosPorDia));
}

QString InicioDeTurnoMasDias(const DiaTurno& turno, int turnosPorDia, int dias)
{
    return fechaHora(turno.dia.addDays(dias), horaDeTurno(turno.turno, turnosPorDia));
}

} // namespace ubrenova
