/*
 * Serves the parlour list to paired phones over HTTP or HTTPS, on top of QAbstractHttpServer.
 * handleRequest splits requests: a GET of /api/eventos becomes a long-lived server-sent event
 * stream kept in flujos_, and everything else goes through atender, which rate-limits, caps the
 * body, serves the public pairing assets and then requires a device token from the cookie before
 * the page, the list or the tick. List JSON is cached per day and shift in cache_, cleared when
 * the shift by the clock changes or when VigiaCambios signals a change. avisarCambio pushes a
 * change event to each stream and drops streams whose token no longer resolves to a device, while
 * a timer writes a heartbeat to every stream.
 */
#include "salaweb/ServidorSala.h"

#include "salaweb/DireccionSala.h"

#include "data/Database.h"
#include "data/Estado.h"
#include "data/Turnos.h"
#include "data/VigiaCambios.h"
#include "sala/Dispositivos.h"
#include "sala/ListaSala.h"
#include "sala/TurnoSala.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace ubrenova {

namespace {

using Estado_ = QHttpServerResponder::StatusCode;

// Name of the cookie carrying the device token; tokenDe reads it and emparejar sets it.
const QByteArray kCookie = QByteArrayLiteral("ubrenova_sala");
// A tick or a pairing is a few hundred bytes; nothing larger is read.
constexpr qsizetype kMaxCuerpo = 16 * 1024;
// Each address: a burst of a few hundred requests, then twenty a second (50 pages opened at once
// from one address stay inside: five requests each); pairing: five tries, then one every ten seconds.
constexpr double kRafaga = 300, kPorSegundo = 20;
// Pairing is charged to two buckets per address: the general one in atender and this stricter one
// in emparejar.
constexpr double kIntentosEmparejar = 5, kEmparejarPorSegundo = 0.1;
// A comment on every open stream keeps idle connections open through routers, and lets a page
// that stopped hearing it tell it lost the connection.
constexpr int kLatidoMs = 10000;

const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");

// Reads an embedded resource under :/sala/; a resource that cannot be opened yields an empty body.
QByteArray recurso(const QString& nombre)
{
    QFile f(QStringLiteral(":/sala/") + nombre);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each Cookie pair must start with the exact name followed by '=', so a cookie whose name only
// begins with the same letters does not match; with no match the token is an empty string.
QString tokenDe(const QHttpServerRequest& pedido)
{
    for (const QByteArray& parte : pedido.value("Cookie").split(';')) {
        const QByteArray p = parte.trimmed();
        if (p.startsWith(kCookie + '=')) return QString::fromLatin1(p.mid(kCookie.size() + 1));
    }
    return {};
}

// The day as yyyy-MM-dd and the shift code, the same pair lista accepts in its query.
QJsonObject momentoJson(const DiaTurno& dt)
{
    return {{QStringLiteral("fecha"), dt.dia.toString(Qt::ISODate)}, {QStringLiteral("turno"), dt.turno}};
}

QString clase(ClaseLinea c)
{
    switch (c) {
    case ClaseLinea::Aplicar:
        return QStringLiteral("aplicar");
    case ClaseLinea::Verificar:
        return QStringLiteral("verificar");
    case ClaseLinea::Otra:
        break;
    }
    return QStringLiteral("otra");
}

// Indexed by dayOfWeek() - 1, since QDate numbers Monday as 1 and Sunday as 7.
const QString kDiasSemana[] = {QStringLiteral("Lunes"),     QStringLiteral("Martes"),
                               QStringLiteral("Miércoles"), QStringLiteral("Jueves"),
                               QStringLiteral("Viernes"),   QStringLiteral("Sábado"),
                               QStringLiteral("Domingo")};

// Builds one list's JSON: the lines ListaDelTurno returns for that day and shift, plus a title,
// the neighbouring shifts for navigation, and whether it is the shift in course by the clock.
QByteArray listaJson(const Database& db, const QDate& fecha, const QString& turno)
{
    const Estado estado = LeerEstado(db);
    const DiaTurno vigente = TurnoPorReloj(estado, QDateTime::currentDateTime());
    QJsonArray lineas;
    for (const LineaSala& l : ListaDelTurno(db, estado, fecha, turno)) {
        QJsonObject o{{QStringLiteral("rp"), l.linea.rp},
                      {QStringLiteral("detalle"), l.linea.detalle},
                      {QStringLiteral("obs"), l.linea.obs},
                      {QStringLiteral("clase"), clase(l.clase)},
                      {QStringLiteral("tipo"), l.linea.tipo},
                      {QStringLiteral("cultivo"), l.linea.resultadoCultivo},
                      {QStringLiteral("bacteria"), l.linea.bacteria},
                      {QStringLiteral("enfermedad"), l.linea.enfermedad},
                      {QStringLiteral("descarteHasta"),
                       l.linea.fechaAlta.isValid() ? l.linea.fechaAlta.toString(QStringLiteral("dd/MM/yyyy"))
                                                   : QString()},
                      {QStringLiteral("aplicable"), l.aplicable}};
        // The case id is sent only for applicable lines; aplicado expects it back as the numeric
        // "caso".
        if (l.aplicable) o.insert(QStringLiteral("caso"), l.linea.mastitisID.toLongLong());
        if (l.aplicado) {
            o.insert(QStringLiteral("aplicadoPor"), l.aplicado->dispositivo);
            o.insert(QStringLiteral("aplicadoA"), l.aplicado->momento.toString(QStringLiteral("HH:mm")));
        }
        lineas.append(o);
    }
    // A blank shift name falls back to the shift code, so the title reads day name, dd/MM/yyyy,
    // then the name or the code.
    const QString nombre = NombreTurno(estado, turno).trimmed();
    QJsonObject r{
        {QStringLiteral("tambo"), estado.tambo},
        {QStringLiteral("fecha"), fecha.toString(Qt::ISODate)},
        {QStringLiteral("turno"), turno},
        {QStringLiteral("titulo"),
         QStringLiteral("%1 %2 · %3")
             .arg(kDiasSemana[fecha.dayOfWeek() - 1], fecha.toString(QStringLiteral("dd/MM/yyyy")),
                  nombre.isEmpty() ? turno : nombre)},
        {QStringLiteral("anterior"), momentoJson(TurnoAnterior(fecha, turno, estado.prefTurnoIntermedio))},
        {QStringLiteral("siguiente"), momentoJson(TurnoSiguiente(fecha, turno, estado.prefTurnoIntermedio))},
        {QStringLiteral("enCurso"), vigente.dia == fecha && vigente.turno == turno},
        {QStringLiteral("lineas"), lineas}};
    return QJsonDocument(r).toJson(QJsonDocument::Compact);
}

} // namespace

// The change watcher and the heartbeat timer are both children of this object and are wired before
// any listening starts.
ServidorSala::ServidorSala(const Database& db, QObject* padre)
    : QAbstractHttpServer(padre), db_(db), limite_(kRafaga, kPorSegundo),
      limiteEmparejar_(kIntentosEmparejar, kEmparejarPorSegundo)
{
    vigia_ = new VigiaCambios(db_, this);
    connect(vigia_, &VigiaCambios::cambio, this, &ServidorSala::avisarCambio);
    auto* latido = new QTimer(this);
    latido->setInterval(kLatidoMs);
    connect(latido, &QTimer::timeout, this, &ServidorSala::latido);
    latido->start();
}

ServidorSala::~ServidorSala() = default;

// TLS is loaded only when either file is named; then both must open and parse, the key tried as
// RSA and then as EC, before sslSetup. With only one named, opening the empty name fails and is
// reported.
std::optional<QString> ServidorSala::escuchar(const OpcionesSala& o)
{
    if (!o.certificado.isEmpty() || !o.clave.isEmpty()) {
        QFile fc(o.certificado), fk(o.clave);
        if (!fc.open(QIODevice::ReadOnly))
            return QStringLiteral("No se puede leer el certificado %1.").arg(o.certificado);
        if (!fk.open(QIODevice::ReadOnly))
            return QStringLiteral("No se puede leer la clave %1.").arg(o.clave);
        const QSslCertificate cert(&fc, QSsl::Pem);
        const QByteArray pem = fk.readAll();
        QSslKey clave(pem, QSsl::Rsa, QSsl::Pem);
        if (clave.isNull()) clave = QSslKey(pem, QSsl::Ec, QSsl::Pem);
        if (cert.isNull()) return QStringLiteral("%1 no es un certificado PEM.").arg(o.certificado);
        if (clave.isNull())
            return QStringLiteral("%1 no es una clave privada PEM sin contraseña.").arg(o.clave);
        sslSetup(cert, clave);
        seguro_ = true;
    }
    // listen answers 0 when it cannot bind.
    const quint16 p = listen(o.direccion, o.puerto);
    if (p == 0)
        return QStringLiteral("No se puede escuchar en %1, puerto %2 (¿otro programa lo usa?).")
            .arg(o.direccion.toString())
            .arg(o.puerto);
    direccion_ = o.direccion;
    puerto_ = p;
    return std::nullopt;
}

QString ServidorSala::direccionBase() const
{
    return DireccionDeSala(direccion_, puerto_, seguro_);
}

// The base URL already ends in '/', so this yields base plus emparejar?codigo= and the code.
QString ServidorSala::direccionEmparejar(const QString& codigo) const
{
    return direccionBase() + QStringLiteral("emparejar?codigo=") + codigo;
}

// Returning true tells the base class each request was handled, so missingHandler is not reached
// from here; only the stream route keeps its responder, by moving it into eventos.
bool ServidorSala::handleRequest(const QHttpServerRequest& pedido, QTcpSocket* socket)
{
    QHttpServerResponder r = makeResponder(pedido, socket);
    const QString ruta = pedido.url().path();
    // The update stream keeps its responder; everything else answers at once.
    if (ruta == QStringLiteral("/api/eventos") && pedido.method() == QHttpServerRequest::Method::Get &&
        limite_.admitir(pedido.remoteAddress().toString())) {
        // The stream bypasses atender, so the token lookup and its error replies are repeated
        // here, and no last use is noted for it.
        const QString token = tokenDe(pedido);
        std::optional<Dispositivo> d;
        try {
            d = DispositivoDeToken(db_, token);
        } catch (const DbError& e) {
            error(r, Estado_::ServiceUnavailable, e.mensaje());
            return true;
        }
        if (!d) {
            error(r, Estado_::Unauthorized, QStringLiteral("Este teléfono no está emparejado."));
            return true;
        }
        eventos(std::move(r), *d, token);
        return true;
    }
    // Reached by a GET refused by the rate limit, and also by any other method on this path.
    if (ruta == QStringLiteral("/api/eventos")) {
        error(r, Estado_::TooManyRequests, QStringLiteral("Demasiadas solicitudes: espere un momento."));
        return true;
    }
    atender(pedido, r);
    return true;
}

void ServidorSala::missingHandler(const QHttpServerRequest& pedido, QTcpSocket* socket)
{
    QHttpServerResponder r = makeResponder(pedido, socket);
    error(r, Estado_::NotFound, QStringLiteral("No existe."));
}

// Every plain answer carries a fixed length, no caching and a restrictive content security policy;
// extra headers such as Location or Set-Cookie follow them.
void ServidorSala::responder(QHttpServerResponder& r, QHttpServerResponder::StatusCode estado,
                             const QByteArray& tipo, const QByteArray& cuerpo,
                             const QList<QPair<QByteArray, QByteArray>>& extra) const
{
    r.writeStatusLine(estado);
    r.writeHeader("Content-Type", tipo);
    r.writeHeader("Content-Length", QByteArray::number(cuerpo.size()));
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    r.writeHeader("Referrer-Policy", "no-referrer");
    r.writeHeader("Content-Security-Policy",
                  "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; form-action 'self'");
    for (const auto& [k, v] : extra)
        r.writeHeader(k, v);
    r.writeBody(cuerpo);
}

void ServidorSala::error(QHttpServerResponder& r, QHttpServerResponder::StatusCode estado,
                         const QString& mensaje) const
{
    responder(r, estado, kJson,
              QJsonDocument(QJsonObject{{QStringLiteral("error"), mensaje}}).toJson(QJsonDocument::Compact));
}

bool ServidorSala::mismoOrigen(const QHttpServerRequest& pedido) const
{
    const QByteArray origen = pedido.value("Origin");
    const QByteArray host = pedido.value("Host");
    if (origen.isEmpty() || host.isEmpty()) return false;
    const QByteArray propio = (seguro_ ? QByteArrayLiteral("https://") : QByteArrayLiteral("http://")) + host;
    if (origen != propio) return false;
    const QByteArray sitio = pedido.value("Sec-Fetch-Site");
    return sitio.isEmpty() || sitio == "same-origin";
}

// Order matters: the rate limit and size cap come first, so even public assets cost a token; the
// public routes follow, and only then the token lookup, so an unpaired phone can still load the
// pairing page.
void ServidorSala::atender(const QHttpServerRequest& pedido, QHttpServerResponder& r)
{
    if (!limite_.admitir(pedido.remoteAddress().toString()))
        return error(r, Estado_::TooManyRequests,
                     QStringLiteral("Demasiadas solicitudes: espere un momento."));
    // Both the body read and the declared Content-Length are checked, so an oversized declaration
    // is refused too.
    if (pedido.body().size() > kMaxCuerpo || pedido.value("Content-Length").toLongLong() > kMaxCuerpo)
        return error(r, Estado_::PayloadTooLarge, QStringLiteral("La solicitud es demasiado grande."));
    const QString ruta = pedido.url().path();
    const bool get = pedido.method() == QHttpServerRequest::Method::Get;
    const bool post = pedido.method() == QHttpServerRequest::Method::Post;

    // What anyone may load: the pairing page and the page's own style and code (no farm data).
    if (get && ruta == QStringLiteral("/emparejar"))
        return responder(r, Estado_::Ok, "text/html; charset=utf-8",
                         recurso(QStringLiteral("emparejar.html")));
    if (get && ruta == QStringLiteral("/sala.css"))
        return responder(r, Estado_::Ok, "text/css; charset=utf-8", recurso(QStringLiteral("sala.css")));
    // ruta.mid(1) drops the leading slash, so only these two exact names reach the resources.
    if (get && (ruta == QStringLiteral("/sala.js") || ruta == QStringLiteral("/emparejar.js")))
        return responder(r, Estado_::Ok, "text/javascript; charset=utf-8", recurso(ruta.mid(1)));
    if (post && ruta == QStringLiteral("/api/emparejar")) return emparejar(pedido, r);

    std::optional<Dispositivo> d;
    try {
        d = DispositivoDeToken(db_, tokenDe(pedido));
    } catch (const DbError& e) {
        return error(r, Estado_::ServiceUnavailable, e.mensaje());
    }
    // Unpaired: the root redirects with 303 to the pairing page, and any other protected path
    // answers 401.
    if (!d) {
        if (get && ruta == QStringLiteral("/"))
            return responder(r, Estado_::SeeOther, "text/plain; charset=utf-8", "Emparejar",
                             {{"Location", "/emparejar"}});
        return error(
            r, Estado_::Unauthorized,
            QStringLiteral("Este teléfono no está emparejado o fue dado de baja. Empareje de nuevo."));
    }
    // Every authenticated request notes the device's last use before it is routed.
    try {
        AnotarUso(db_, *d, QDateTime::currentDateTime());
    } catch (const DbError&) {
        // The last use is a courtesy for the desktop's list; a busy farm does not stop the page.
    }
    if (get && ruta == QStringLiteral("/"))
        return responder(r, Estado_::Ok, "text/html; charset=utf-8", recurso(QStringLiteral("sala.html")));
    if (get && ruta == QStringLiteral("/api/lista")) return lista(pedido, r);
    if (post && ruta == QStringLiteral("/api/aplicado")) return aplicado(pedido, r, *d);
    error(r, Estado_::NotFound, QStringLiteral("No existe."));
}

// Without fecha and turno the shift in course by the clock is served; with either given, both are
// validated and a bad one answers 400, quoting at most 20 or 5 of its characters.
void ServidorSala::lista(const QHttpServerRequest& pedido, QHttpServerResponder& r)
{
    const QUrlQuery q = pedido.query();
    try {
        const Estado estado = LeerEstado(db_);
        DiaTurno dt = TurnoPorReloj(estado, QDateTime::currentDateTime());
        if (q.hasQueryItem(QStringLiteral("fecha")) || q.hasQueryItem(QStringLiteral("turno"))) {
            const QString f = q.queryItemValue(QStringLiteral("fecha"));
            const QString t = q.queryItemValue(QStringLiteral("turno"));
            dt.dia = QDate::fromString(f, QStringLiteral("yyyy-MM-dd"));
            dt.turno = t;
            if (!dt.dia.isValid())
                return error(r, Estado_::BadRequest,
                             QStringLiteral("Fecha inválida: «%1» (use aaaa-mm-dd).").arg(f.left(20)));
            if (!EsTurnoDelTambo(t, estado.prefTurnoIntermedio))
                return error(r, Estado_::BadRequest,
                             estado.prefTurnoIntermedio
                                 ? QStringLiteral("Turno inválido: «%1» (use M, I o T).").arg(t.left(5))
                                 : QStringLiteral("Turno inválido: «%1» (use M o T).").arg(t.left(5)));
        }
        // Whether a list is the shift in course is part of it: a new shift by the clock renews them.
        const DiaTurno vigente = TurnoPorReloj(estado, QDateTime::currentDateTime());
        // Date and shift code are joined without a separator, the same form as the cache keys.
        const QString enCurso = vigente.dia.toString(Qt::ISODate) + vigente.turno;
        if (enCurso != turnoDelCache_) {
            cache_.clear();
            turnoDelCache_ = enCurso;
        }
        const QString clave = dt.dia.toString(Qt::ISODate) + dt.turno;
        auto c = cache_.constFind(clave);
        // A miss builds the JSON once; later requests for that day and shift reuse it until
        // avisarCambio or a new shift clears the cache.
        if (c == cache_.cend()) c = cache_.insert(clave, listaJson(db_, dt.dia, dt.turno));
        responder(r, Estado_::Ok, kJson, *c);
    } catch (const DbError& e) {
        error(r, Estado_::ServiceUnavailable, e.mensaje());
    }
}

// Records a tick: same origin and a JSON content type first, then a body with a valid date,
// non-empty shift and detail, a numeric case and a boolean mark; a database refusal answers 409
// with its message.
void ServidorSala::aplicado(const QHttpServerRequest& pedido, QHttpServerResponder& r, const Dispositivo& d)
{
    if (!mismoOrigen(pedido))
        return error(r, Estado_::Forbidden, QStringLiteral("Solicitud de otro origen: rechazada."));
    if (!pedido.value("Content-Type").startsWith("application/json"))
        return error(r, Estado_::UnsupportedMediaType, QStringLiteral("Se espera JSON."));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(pedido.body(), &pe);
    const QJsonObject o = doc.object();
    const QDate fecha =
        QDate::fromString(o.value(QStringLiteral("fecha")).toString(), QStringLiteral("yyyy-MM-dd"));
    const QString turno = o.value(QStringLiteral("turno")).toString();
    const QString detalle = o.value(QStringLiteral("detalle")).toString();
    const QJsonValue caso = o.value(QStringLiteral("caso"));
    const QJsonValue marca = o.value(QStringLiteral("aplicado"));
    // The case arrives as a JSON number, hence the double check and the later conversion to
    // qint64.
    if (pe.error != QJsonParseError::NoError || !doc.isObject() || !fecha.isValid() || turno.isEmpty() ||
        detalle.isEmpty() || !caso.isDouble() || !marca.isBool())
        return error(r, Estado_::BadRequest, QStringLiteral("Solicitud incompleta."));
    try {
        const Estado estado = LeerEstado(db_);
        MarcarAplicado(db_, estado, fecha, turno, static_cast<qint64>(caso.toDouble()), detalle,
                       marca.toBool(), d.nombre, QDateTime::currentDateTime());
    } catch (const DbError& e) {
        return error(r, Estado_::Conflict, e.mensaje());
    }
    // Clears the cached lists and notifies every open stream at once.
    avisarCambio();
    responder(r, Estado_::Ok, kJson, QByteArrayLiteral("{\"ok\":true}"));
}

// The pairing bucket is charged before any other check, so malformed or cross-origin attempts also
// use up tries.
void ServidorSala::emparejar(const QHttpServerRequest& pedido, QHttpServerResponder& r)
{
    if (!limiteEmparejar_.admitir(pedido.remoteAddress().toString()))
        return error(r, Estado_::TooManyRequests,
                     QStringLiteral("Demasiados intentos de emparejar: espere un minuto."));
    if (!mismoOrigen(pedido))
        return error(r, Estado_::Forbidden, QStringLiteral("Solicitud de otro origen: rechazada."));
    if (!pedido.value("Content-Type").startsWith("application/json"))
        return error(r, Estado_::UnsupportedMediaType, QStringLiteral("Se espera JSON."));
    const QJsonObject o = QJsonDocument::fromJson(pedido.body()).object();
    const QString codigo = o.value(QStringLiteral("codigo")).toString();
    const QString nombre = o.value(QStringLiteral("nombre")).toString();
    // Codes longer than 32 characters are refused before the database is asked.
    if (codigo.isEmpty() || codigo.size() > 32)
        return error(r, Estado_::BadRequest, QStringLiteral("Escriba el código que muestra la PC."));
    QString token;
    try {
        token = Emparejar(db_, codigo, nombre, QDateTime::currentDateTime());
    } catch (const DbError& e) {
        // Any DbError from Emparejar answers 403 with its message.
        return error(r, Estado_::Forbidden, e.mensaje());
    }
    // The token cookie is HttpOnly and SameSite=Strict for the whole site, with Secure added only
    // under HTTPS.
    QByteArray galleta =
        kCookie + '=' + token.toLatin1() + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=315360000";
    if (seguro_) galleta += "; Secure";
    responder(r, Estado_::Ok, kJson, QByteArrayLiteral("{\"ok\":true}"), {{"Set-Cookie", galleta}});
}

// Writes the event-stream head with no Content-Length so the response stays open, asks the browser
// to wait 2000 ms before reconnecting, and keeps the responder with the device id and token so
// later pushes can recheck the token.
void ServidorSala::eventos(QHttpServerResponder&& r, const Dispositivo& d, const QString& token)
{
    // The socket is taken before the responder is moved into the list.
    QTcpSocket* socket = r.socket();
    r.writeStatusLine(Estado_::Ok);
    r.writeHeader("Content-Type", "text/event-stream; charset=utf-8");
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    r.writeBody(QByteArrayLiteral("retry: 2000\n\n"));
    flujos_.push_back({std::move(r), d.id, token});
    // Queued: a socket may say it closed while the streams are being written to; it is forgotten
    // before the server deletes it. The pointer is only compared, never followed.
    if (socket)
        connect(
            socket, &QTcpSocket::disconnected, this,
            [this, socket] {
                flujos_.remove_if([socket](const Flujo& f) { return f.responder.socket() == socket; });
            },
            Qt::QueuedConnection);
}

// Rechecks each stream's token before writing: valid streams get a change event, the others are
// spliced into revocados; siguiente is taken first because splice moves f out of flujos_.
void ServidorSala::avisarCambio()
{
    cache_.clear();
    std::list<Flujo> revocados;
    for (auto f = flujos_.begin(); f != flujos_.end();) {
        bool vale = false;
        try {
            vale = DispositivoDeToken(db_, f->token).has_value();
        } catch (const DbError&) {
            vale = true; // the page asks again and is told what is wrong
        }
        const auto siguiente = std::next(f);
        if (vale)
            f->responder.writeBody(QByteArrayLiteral("event: cambio\ndata: 1\n\n"));
        else
            revocados.splice(revocados.end(), flujos_, f);
        f = siguiente;
    }
    // A revoked phone's stream ends: its page finds out at its next request, which is refused.
    for (Flujo& f : revocados)
        if (QTcpSocket* s = f.responder.socket()) s->disconnectFromHost();
}

// Writes a heartbeat to each open stream without rechecking tokens; streams leave the list only
// through avisarCambio or their socket closing.
void ServidorSala::latido()
{
    for (Flujo& f : flujos_)
        f.responder.writeBody(QByteArrayLiteral("event: latido\ndata: 1\n\n"));
}

} // namespace ubrenova
