#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>

namespace ubrenova {

// What a milk-recording file brings for each cow: the cow's RP, the test day, its somatic cell
// count (thousands of cells per mL), its milk of the day and, when sent, fat and protein.
enum class CampoControl { RP, Fecha, RCS, Litros, Grasa, Proteina };
inline constexpr int kCamposControl = 6;
// "rp", "fecha", "rcs", "litros", "grasa", "proteina": the names a column mapping uses.
QString NombreCampo(CampoControl campo);
std::optional<CampoControl> CampoPorNombre(const QString& nombre);

// A file that cannot be imported at all (not a text or ICAR file, no rows, a bad mapping); the
// message is what the user reads.
class ArchivoRechazado : public std::runtime_error
{
public:
    explicit ArchivoRechazado(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString mensaje() const { return QString::fromUtf8(what()); }
};

// One result of the file, as read: refused when `motivo` says why.
struct FilaControl
{
    int linea = 0; // the line of a text file (its header is line 1), the result's number in an ICAR file
    QString rp;
    QDate fecha;
    std::optional<int> rcs; // thousands of cells per mL
    std::optional<double> litros, grasa, proteina;
    QString motivo;
};

// A column mapping: field -> the column's header name (letter case and accents ignored) or its
// number counted from 1. Written "rp=Caravana,fecha=Fecha,rcs=CCS".
using MapeoColumnas = QMap<CampoControl, QString>;
// Throws ArchivoRechazado naming the bad part.
MapeoColumnas LeerMapeo(const QString& texto);
QString EscribirMapeo(const MapeoColumnas& mapeo);

struct OpcionesLectura
{
    QDate fecha;         // the test day of the rows that bring none
    QDate hoy;           // a later test day is refused
    MapeoColumnas mapeo; // the user's choices, before the names the program recognises
};

struct ArchivoControl
{
    bool icar = false;        // an ICAR test-day document, else a text file
    QChar separador;          // of a text file
    bool comaDecimal = false; // numbers written with a decimal comma
    QStringList cabecera;     // the text file's column names
    std::array<int, kCamposControl> columna{-1, -1, -1, -1, -1, -1}; // index in the header, -1 none
    std::array<bool, kCamposControl> presente{};                     // which fields the file brings
    bool rcsEnCelulas = false;     // the counts came in cells/mL and were divided by 1000
    QList<CampoControl> faltantes; // required fields with no column: the user has to map them
    QList<FilaControl> filas;

    bool tiene(CampoControl c) const { return presente[static_cast<size_t>(c)]; }
    int aceptadas() const;
};

// Reads a text file (separator ; , or tab, and the decimal comma detected; a first-row header)
// or an ICAR test-day document (JSON). Each row is checked on its own: no RP, no date, a date
// that cannot be read or is after `hoy`, a count that is not a number or is negative, a number
// that cannot be read. Throws ArchivoRechazado for a file that holds nothing to import.
ArchivoControl LeerArchivoControl(const QByteArray& contenido, const OpcionesLectura& opciones);

// The same, from the file at `ruta` (a file too large for a test-day record is refused).
ArchivoControl LeerArchivoControlDe(const QString& ruta, const OpcionesLectura& opciones);

// How the reading went, as name and value: the format with its separator and decimal sign, and the
// unit the counts were taken in.
QList<QPair<QString, QString>> DescribirLectura(const ArchivoControl& a);

} // namespace ubrenova
