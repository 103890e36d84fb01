#pragma once

#include "catalogues/Productos.h"
#include "catalogues/Tratamientos.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace ubrenova {

class Database;

// One row of the protocol list: a protocol with its first and optional second treatment.
struct FilaProtocolo
{
    qint64 id = 0;
    bool sistema = false; // its first product is one of the system's
    bool mastitis = false;
    bool visible = false;
    QVariant cantidad1, descarte1;
    QString tipo; // first product's type ("Descarte"/"CET" for the system ones)
    QString producto1;
    QVariant cantidad2, descarte2;
    QString tipo2, producto2;
    QVariant tratamiento1, tratamiento2;
    QString nombre;
    QVariant codigo;

    QString cNombre() const; // what the list shows as the first product
    QString cMas() const;    // "+" when the protocol has a second treatment
};

// Mastitis protocols first, visible ones first.
QList<FilaProtocolo> ListarProtocolos(const Database& db);

// The protocol as the editor shows and takes it: texts as typed, the inputs' locks.
struct TratamientoEditado
{
    QVariant id;       // existing Tratamientos row
    QVariant producto; // ProductoID, empty when none chosen
    QString tipo;      // the chosen product's type
    QString cantidad, dosis, frecuencia, descarte;
    bool cantidadHabilitada = true, frecuenciaHabilitada = true, dosisHabilitada = true,
         descarteHabilitado = true;
};

struct EntradaProtocolo
{
    enum class Modo { Nuevo = 0, ConSegundo = 1, SinSegundo = 2 };
    Modo modo = Modo::Nuevo;
    QVariant protocoloId;
    QString nombre, codigo;
    bool mastitis = true;
    bool visible = false; // a new protocol stays out of case entry until the user ticks it
    TratamientoEditado primero, segundo;
};

// The products the editor offers. First treatment: a mastitis protocol takes a tube or an injectable;
// any other protocol any product but a tube, the system's own (permanent withdrawal, culture and wait)
// only when an existing protocol is modified. Second treatment: an injectable.
struct ProductosDeProtocolo
{
    QList<Producto> primero, segundo;
};
ProductosDeProtocolo ProductosParaProtocolo(const Database& db, bool mastitis, bool nuevo);
// Whether the second list offers an empty choice: a second product can always be taken out again.
bool SegundoProductoQuitable(EntradaProtocolo::Modo modo);

// How the inputs open for the first product's type: a tube takes one dose, a discard only its
// withdrawal, a culture-and-wait its withdrawal (and may have a second, injectable product).
struct Habilitacion
{
    bool cantidad = true, frecuencia = true, dosis = true, descarte = true, segundo = true;
    bool vaciarCantidad = false, vaciarFrecuencia = false, vaciarDosis = false;
    std::optional<QString> dosisFija; // "1" for tubes
};
Habilitacion HabilitaCampos(const QString& tipoPrimero);
// A tube applied once has an interval of 1 shift, locked.
bool IntervaloFijoPorCantidad(const QString& tipoPrimero, const QString& cantidad);

struct ErrorProtocolo
{
    enum class Campo {
        Nombre,
        Producto1,
        Cantidad1,
        Frecuencia1,
        Dosis1,
        Descarte1,
        Cantidad2,
        Frecuencia2,
        Dosis2,
        Descarte2
    };
    Campo campo;
    QString mensaje;
};
// The editor's checks, in order; a locked input is never checked.
std::optional<ErrorProtocolo> ValidarProtocolo(const EntradaProtocolo& e);

// The short name (ProtocoloCodigo) of another protocol, which the treatment export could not tell
// apart: the reason to refuse it, or none.
std::optional<QString> MotivoCodigoRepetido(const Database& db, const EntradaProtocolo& e);
// Writes the protocol, its treatments and its link row: all or nothing; refuses an empty name and
// a short name another protocol has. Returns the protocol key. An edit with `original` (the
// protocol as the editor read it) is written only if the protocol is still so; else CambioAjeno,
// with what it holds now, and nothing is written.
qint64 GuardarProtocolo(const Database& db, const EntradaProtocolo& e,
                        const std::optional<EntradaProtocolo>& original = std::nullopt);
// The protocol as stored, for the editor.
EntradaProtocolo LeerProtocoloParaEditar(const Database& db, const FilaProtocolo& fila);

// Why the protocol cannot be modified or deleted, if it cannot (system protocols; in use).
std::optional<QString> MotivoParaNoModificarProtocolo(const FilaProtocolo& fila);
std::optional<QString> MotivoParaNoBorrarProtocolo(const Database& db, const FilaProtocolo& fila);
// A protocol that a recorded case uses cannot be deleted, in either editor.
std::optional<QString> MotivoProtocoloEnUso(const Database& db, qint64 id);
// Deletes the protocol and its link rows (its treatments stay): all or nothing.
void BorrarProtocolo(const Database& db, qint64 id);
void CambiarVisibilidadProtocolo(const Database& db, qint64 id, bool visible);

} // namespace ubrenova
