// The rules every test-day value goes through, whatever file it came from.
#include "control/FilasCrudas.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ubrenova {

namespace {

// The order of these names must match the values of CampoControl. NombreCampo indexes this list by
// the enum, and CampoPorNombre casts a found index back to the enum, so adding or moving a field
// means changing both together.
const QStringList kNombresCampos = {QStringLiteral("rp"),    QStringLiteral("fecha"),
                                    QStringLiteral("rcs"),   QStringLiteral("litros"),
                                    QStringLiteral("grasa"), QStringLiteral("proteina")};

// A median count at or above this is taken as cells/mL: a cow's count in thousands reaches it
// only with a severe infection, while in cells even a sound cow's count is far above it.
constexpr double kUmbralCelulas = 5000;

// Spaces and no-break spaces are dropped first, since they are taken as group separators. In a
// decimal-comma file every dot is a thousands mark and the comma becomes the point, so "1.250,5"
// reads 1250.5. Otherwise dots stay decimal unless the whole text matches the grouped pattern, so
// "1.250" reads 1.25 while "1.250.000" reads 1250000. Text that does not parse, or parses to
// infinity or NaN, gives nothing.
std::optional<double> leerNumero(QString t, bool comaDecimal)
{
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    // Thousands grouped with dots (1.250.000) are plain in a file of decimal commas, and
    // unmistakable with two groups or more in any file.
    static const QRegularExpression agrupado(QStringLiteral("^-?\\d{1,3}(\\.\\d{3}){2,}$"));
    if (comaDecimal || agrupado.match(t).hasMatch()) t.remove(QLatin1Char('.'));
    if (comaDecimal) t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// dd/mm/aaaa (also with - or .) or aaaa-mm-dd; a time after the day is ignored.
QDate leerFecha(const QString& texto)
{
    QString t = texto.trimmed();
    // Everything from the first space or 'T' onwards is cut, so a trailing time in
    // "aaaa-mm-ddThh:mm" or "dd/mm/aaaa hh:mm" is dropped before matching.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i) == QLatin1Char(' ') || t.at(i) == QLatin1Char('T')) {
            t.truncate(i);
            break;
        }
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression local(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    // The year-first form is tried first. Parts that match the pattern but make no real day, such
    // as month 13, give an invalid QDate, which CompletarFilas reports as an invalid date, the
    // same as text matching neither form.
    if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // In the local form the first group is the day and the second the month; a month-first text is
    // never read as such.
    if (const QRegularExpressionMatch m = local.match(t); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return {};
}

// Cells are trimmed here, so a cell holding only spaces counts as empty in every check of
// CompletarFilas.
QString valor(const FilaCruda& f, CampoControl c)
{
    return f.valor[static_cast<size_t>(c)].trimmed();
}

} // namespace

QString NombreCampo(CampoControl campo)
{
    return kNombresCampos.at(static_cast<int>(campo));
}

std::optional<CampoControl> CampoPorNombre(const QString& nombre)
{
    // Surrounding spaces and case are ignored, so " RCS " finds the RCS field; an unknown name
    // gives nothing.
    const qsizetype i = kNombresCampos.indexOf(nombre.trimmed().toLower());
    if (i < 0) return std::nullopt;
    return static_cast<CampoControl>(i);
}

MapeoColumnas LeerMapeo(const QString& texto)
{
    MapeoColumnas r;
    // Empty parts between commas are skipped, and a later part for the same field replaces an
    // earlier one.
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(QLatin1Char('='));
        // A part without '=' passes its whole text as the name; even if that names a field, the
        // column comes out empty, so the part is rejected.
        const std::optional<CampoControl> campo = CampoPorNombre(parte.left(igual));
        const QString columna = igual < 0 ? QString() : parte.mid(igual + 1).trimmed();
        if (!campo || columna.isEmpty())
            throw ArchivoRechazado(
                QStringLiteral("Columna mal indicada: «%1». Escriba campo=columna, con campo rp, fecha, rcs, "
                               "litros, grasa o proteina (por ejemplo rp=Caravana,rcs=CCS).")
                    .arg(parte.trimmed()));
        r[*campo] = columna;
    }
    return r;
}

// Writes the mapping in the text form LeerMapeo reads: one field=column part per entry, joined by
// commas. An empty mapping gives an empty text.
QString EscribirMapeo(const MapeoColumnas& mapeo)
{
    QStringList partes;
    for (auto it = mapeo.cbegin(); it != mapeo.cend(); ++it)
        partes << NombreCampo(it.key()) + QLatin1Char('=') + it.value();
    return partes.join(QLatin1Char(','));
}

int ArchivoControl::aceptadas() const
{
    // A row counts as accepted exactly when no rejection reason was set for it.
    return static_cast<int>(
        std::count_if(filas.cbegin(), filas.cend(), [](const FilaControl& f) { return f.motivo.isEmpty(); }));
}

void CompletarFilas(ArchivoControl& a, const QList<FilaCruda>& crudas, const OpcionesLectura& o)
{
    // The unit of the counts is the file's, not each row's: judged on the median of those that read.
    std::vector<double> cuentas;
    for (const FilaCruda& f : crudas)
        if (const std::optional<double> v = leerNumero(valor(f, CampoControl::RCS), a.comaDecimal);
            v && *v >= 0)
            cuentas.push_back(*v);
    if (!cuentas.empty()) {
        // Only the middle element is placed, not a full sort. With an even number of counts the
        // upper middle one is used: of four counts, the one at index 2.
        std::nth_element(cuentas.begin(), cuentas.begin() + static_cast<std::ptrdiff_t>(cuentas.size() / 2),
                         cuentas.end());
        // For example, a median of 180 keeps counts as thousands. A median of 250000 marks the
        // file as cells, and a row reading 250400 is then stored as 250.
        a.rcsEnCelulas = cuentas[cuentas.size() / 2] >= kUmbralCelulas;
    }
    // An empty optional cell leaves its value unset. An unreadable or negative one sets the reason
    // only if the row has none yet, so each row reports only its first problem.
    const auto opcional = [&](const FilaCruda& cruda, CampoControl c, const QString& nombre,
                              std::optional<double>& destino, QString& motivo) {
        const QString t = valor(cruda, c);
        if (t.isEmpty()) return;
        const std::optional<double> v = leerNumero(t, a.comaDecimal);
        if (!v || *v < 0) {
            if (motivo.isEmpty()) motivo = QStringLiteral("%1 no es un número válido: «%2»").arg(nombre, t);
            return;
        }
        destino = *v;
    };
    for (const FilaCruda& cruda : crudas) {
        FilaControl f;
        f.linea = cruda.linea;
        f.rp = valor(cruda, CampoControl::RP);
        const QString textoFecha = valor(cruda, CampoControl::Fecha);
        // A row without a date cell takes the date from the options, which is invalid unless the
        // user gave one.
        f.fecha = textoFecha.isEmpty() ? o.fecha : leerFecha(textoFecha);
        const QString textoRcs = valor(cruda, CampoControl::RCS);
        // The checks run in this order, and only the first one that fails is recorded. The
        // future-date check applies only when o.hoy is valid.
        if (f.rp.isEmpty())
            f.motivo = QStringLiteral("Sin RP");
        else if (textoFecha.isEmpty() && !o.fecha.isValid())
            f.motivo = QStringLiteral("Sin fecha");
        else if (!f.fecha.isValid())
            f.motivo = QStringLiteral("Fecha inválida: «%1»").arg(textoFecha);
        else if (o.hoy.isValid() && f.fecha > o.hoy)
            f.motivo = QStringLiteral("Fecha futura: %1").arg(f.fecha.toString(QStringLiteral("dd/MM/yyyy")));
        else if (textoRcs.isEmpty())
            f.motivo = QStringLiteral("Sin RCS");
        else if (const std::optional<double> v = leerNumero(textoRcs, a.comaDecimal); !v)
            f.motivo = QStringLiteral("El RCS no es un número: «%1»").arg(textoRcs);
        else if (*v < 0)
            f.motivo = QStringLiteral("El RCS es negativo: %1").arg(textoRcs);
        else
            f.rcs = static_cast<int>(std::lround(a.rcsEnCelulas ? *v / 1000 : *v));
        // The optional fields are checked even on rows that already failed, but they only fill an
        // empty reason. A bad Litros value therefore rejects a row whose count was fine.
        opcional(cruda, CampoControl::Litros, QStringLiteral("Litros"), f.litros, f.motivo);
        opcional(cruda, CampoControl::Grasa, QStringLiteral("Grasa"), f.grasa, f.motivo);
        opcional(cruda, CampoControl::Proteina, QStringLiteral("Proteína"), f.proteina, f.motivo);
        // Any reason clears the count, so a rejected row never carries an RCS, even one that
        // parsed.
        if (!f.motivo.isEmpty()) f.rcs.reset();
        a.filas << f;
    }
}

QList<QPair<QString, QString>> DescribirLectura(const ArchivoControl& a)
{
    QList<QPair<QString, QString>> r;
    const QString formato = QStringLiteral("Formato");
    if (a.icar) {
        r.append({formato, QStringLiteral("resultados de control ICAR (JSON)")});
    } else {
        // Any separator other than tab or semicolon is described as a comma.
        const QString separador = a.separador == QLatin1Char('\t')  ? QStringLiteral("tabulador")
                                  : a.separador == QLatin1Char(';') ? QStringLiteral("punto y coma")
                                                                    : QStringLiteral("coma");
        r.append(
            {formato, QStringLiteral("texto separado por %1, decimales con %2")
                          .arg(separador, a.comaDecimal ? QStringLiteral("coma") : QStringLiteral("punto"))});
    }
    r.append({QStringLiteral("RCS"), a.rcsEnCelulas ? QStringLiteral("en células/mL: se divide por 1000")
                                                    : QStringLiteral("en miles de células/mL")});
    return r;
}

} // namespace ubrenova
