#include "control/FilasCrudas.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ubrenova {

namespace {

QString numero(const QJsonValue& v)
{
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return v.toString().trimmed();
}

// One test-day result: the animal by its identifier, the day of the event as written (a test day
// is a day, not an instant: its UTC offset does not move it), the 24-hour milk and the
// characteristics.
FilaCruda resultado(const QJsonObject& evento, int numeroResultado, ArchivoControl& a)
{
    FilaCruda f;
    f.linea = numeroResultado;
    const auto poner = [&](CampoControl c, const QString& texto) {
        f.valor[static_cast<size_t>(c)] = texto;
        if (!texto.isEmpty()) a.presente[static_cast<size_t>(c)] = true;
    };
    poner(CampoControl::RP,
          evento.value(QStringLiteral("animal")).toObject().value(QStringLiteral("id")).toString().trimmed());
    poner(CampoControl::Fecha, evento.value(QStringLiteral("eventDateTime")).toString().trimmed().left(10));
    const QJsonValue leche = evento.value(QStringLiteral("milkWeight24Hours"));
    if (leche.isObject())
        poner(CampoControl::Litros, numero(leche.toObject().value(QStringLiteral("value"))));
    for (const QJsonValue& v : evento.value(QStringLiteral("milkCharacteristics")).toArray()) {
        const QJsonObject c = v.toObject();
        const QString nombre = c.value(QStringLiteral("characteristic")).toString().trimmed().toUpper();
        const QString valor = numero(c.value(QStringLiteral("value")));
        if (nombre == QLatin1String("SCC"))
            poner(CampoControl::RCS, valor);
        else if (nombre == QLatin1String("FAT"))
            poner(CampoControl::Grasa, valor);
        else if (nombre == QLatin1String("PROTEIN"))
            poner(CampoControl::Proteina, valor);
    }
    return f;
}

bool esResultado(const QJsonObject& o)
{
    return o.contains(QStringLiteral("animal")) || o.contains(QStringLiteral("milkCharacteristics"));
}

} // namespace

QList<FilaCruda> FilasIcar(const QJsonDocument& documento, ArchivoControl& a)
{
    QJsonArray eventos;
    if (documento.isArray()) {
        eventos = documento.array();
    } else {
        const QJsonObject raiz = documento.object();
        if (raiz.value(QStringLiteral("member")).isArray())
            eventos = raiz.value(QStringLiteral("member")).toArray();
        else if (esResultado(raiz))
            eventos.append(raiz);
    }
    QList<FilaCruda> r;
    int n = 0;
    for (const QJsonValue& v : eventos) {
        ++n;
        if (!v.isObject()) continue;
        r << resultado(v.toObject(), n, a);
    }
    // The three fields every result has, even when one of them was left out.
    a.presente[static_cast<size_t>(CampoControl::RP)] = true;
    a.presente[static_cast<size_t>(CampoControl::Fecha)] = true;
    a.presente[static_cast<size_t>(CampoControl::RCS)] = true;
    return r;
}

} // namespace ubrenova
