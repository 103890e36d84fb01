/*
 * Turns the bytes of a milk-recording file into an ArchivoControl. It decodes them as UTF-8 or,
 * failing that, Latin-1, then sends content that opens with { or [ to the ICAR JSON reader and
 * anything else to the text reader. The text reader takes the first non-blank line as header,
 * picks the separator from it, and finds each field's column from the user's mapping or from the
 * known names. When required fields have no column it returns early, listing them. Otherwise it
 * collects each line's raw values, detects a decimal comma and hands them to CompletarFilas, which
 * both paths share for checking rows.
 */
#include "control/LecturaControl.h"

#include "control/FilasCrudas.h"
#include "data/TextoEspanol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringDecoder>

namespace ubrenova {

namespace {

// A header name without letter case, accents, spaces or signs: "Fecha control" and "FECHA_CONTROL"
// are the same column, "% Proteína" is "proteina".
QString normalizar(const QString& nombre)
{
    QString r;
    // NFD splits an accented letter into its base letter and a combining mark; the mark fails
    // isLetterOrNumber and is dropped, so only the base letter stays.
    for (const QChar c : PlegarTexto(nombre).normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber()) r += c;
    return r;
}

// The names recording organisations give each field, normalised.
const QList<QStringList>& nombresConocidos()
{
    // Built once on first use; the lists follow the order of CampoControl because leerTexto
    // indexes them by field number, so entry 2 holds the names of RCS.
    static const QList<QStringList> n = {
        {QStringLiteral("rp"), QStringLiteral("caravana"), QStringLiteral("vaca"), QStringLiteral("nrovaca")},
        {QStringLiteral("fecha"), QStringLiteral("fechacontrol"), QStringLiteral("fechadecontrol")},
        {QStringLiteral("rcs"), QStringLiteral("ccs"), QStringLiteral("scc"), QStringLiteral("rcsx1000"),
         QStringLiteral("ccsx1000")},
        {QStringLiteral("litros"), QStringLiteral("leche"), QStringLiteral("kgleche"),
         QStringLiteral("litrosleche"), QStringLiteral("lts")},
        {QStringLiteral("grasa"), QStringLiteral("gr"), QStringLiteral("grasa100")},
        {QStringLiteral("proteina"), QStringLiteral("prot"), QStringLiteral("proteina100")}};
    return n;
}

// The fields of one line, quotes honoured ("a;b" is one field, "" a quote inside it).
QStringList partir(const QString& linea, QChar separador)
{
    QStringList r;
    QString actual;
    bool entreComillas = false;
    // A quote opens a quoted stretch wherever it appears outside one, so x"a;b"y gives the single
    // field xa;by: the x is kept, a;b is read inside the quotes, and the y is appended after the
    // closing quote.
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (entreComillas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < linea.size() && linea.at(i + 1) == QLatin1Char('"')) {
                    actual += c;
                    ++i;
                } else {
                    entreComillas = false;
                }
            } else {
                actual += c;
            }
        } else if (c == QLatin1Char('"')) {
            entreComillas = true;
        } else if (c == separador) {
            r << actual.trimmed();
            actual.clear();
        } else {
            actual += c;
        }
    }
    // The last field has no separator after it and is added here; an empty line gives one empty
    // field. Trimming comes after unquoting, so spaces at the ends of a quoted field are dropped
    // too.
    r << actual.trimmed();
    return r;
}

QChar detectarSeparador(const QString& cabecera)
{
    // Tab is tried before semicolon, so a header holding both is split on tabs; a header with
    // neither, including a one-column header, falls back to the comma.
    if (cabecera.contains(QLatin1Char('\t'))) return QLatin1Char('\t');
    if (cabecera.contains(QLatin1Char(';'))) return QLatin1Char(';');
    return QLatin1Char(',');
}

// The column of a user's choice: its number from 1, or its header name.
int columnaElegida(const QString& eleccion, const QStringList& cabecera)
{
    bool esNumero = false;
    // "3" selects index 2; "0" or a number beyond the header size throws, while a name matching no
    // header returns -1 and the caller reports it.
    const int n = eleccion.trimmed().toInt(&esNumero);
    if (esNumero) {
        if (n < 1 || n > cabecera.size())
            throw ArchivoRechazado(
                QStringLiteral("El archivo no tiene una columna %1: tiene %2.").arg(n).arg(cabecera.size()));
        return n - 1;
    }
    const QString buscada = normalizar(eleccion);
    for (int i = 0; i < cabecera.size(); ++i)
        if (normalizar(cabecera.at(i)) == buscada) return i;
    return -1;
}

QString decodificar(const QByteArray& contenido)
{
    // Spreadsheets save UTF-8 or the Windows code page; the latter is not valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(contenido);
    if (utf8.hasError()) texto = QString::fromLatin1(contenido);
    // Without this, a JSON document saved with a byte-order mark would not start with { after
    // trimming and would be read as text.
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    return texto;
}

ArchivoControl leerTexto(const QString& texto, const OpcionesLectura& o)
{
    ArchivoControl a;
    // \r\n is listed first so a Windows line end counts as one break; read as two, it would add
    // phantom lines and shift the line numbers given to rows.
    const QStringList lineas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    qsizetype primera = 0;
    while (primera < lineas.size() && lineas.at(primera).trimmed().isEmpty())
        ++primera;
    if (primera == lineas.size()) throw ArchivoRechazado(QStringLiteral("El archivo está vacío."));
    a.separador = detectarSeparador(lineas.at(primera));
    a.cabecera = partir(lineas.at(primera), a.separador);

    // A mapped field must exist in the header or the file is refused; there is no fallback to
    // known names. Without a mapping, the leftmost column whose normalised name is known wins.
    for (int c = 0; c < kCamposControl; ++c) {
        const auto campo = static_cast<CampoControl>(c);
        int columna = -1;
        if (o.mapeo.contains(campo)) {
            columna = columnaElegida(o.mapeo.value(campo), a.cabecera);
            if (columna < 0)
                throw ArchivoRechazado(QStringLiteral("El archivo no tiene la columna «%1» indicada para %2.")
                                           .arg(o.mapeo.value(campo), NombreCampo(campo)));
        } else {
            for (int i = 0; i < a.cabecera.size() && columna < 0; ++i)
                if (nombresConocidos().at(c).contains(normalizar(a.cabecera.at(i)))) columna = i;
        }
        a.columna[static_cast<size_t>(c)] = columna;
        a.presente[static_cast<size_t>(c)] = columna >= 0;
    }
    for (const CampoControl c : {CampoControl::RP, CampoControl::Fecha, CampoControl::RCS})
        if (!a.tiene(c) && !(c == CampoControl::Fecha && o.fecha.isValid())) a.faltantes << c;
    // Returned without rows or an exception, so the caller can show faltantes and ask the user for
    // a mapping.
    if (!a.faltantes.isEmpty()) return a;

    QList<FilaCruda> crudas;
    for (qsizetype l = primera + 1; l < lineas.size(); ++l) {
        if (lineas.at(l).trimmed().isEmpty()) continue;
        const QStringList campos = partir(lineas.at(l), a.separador);
        FilaCruda f;
        f.linea = static_cast<int>(l + 1);
        for (int c = 0; c < kCamposControl; ++c)
            if (const int i = a.columna[static_cast<size_t>(c)]; i >= 0)
                f.valor[static_cast<size_t>(c)] = campos.value(i);
        crudas << f;
    }
    if (crudas.isEmpty()) throw ArchivoRechazado(QStringLiteral("El archivo no tiene filas de control."));
    // With a separator other than the comma, a number written 3,45 says the decimals come after a comma.
    if (a.separador != QLatin1Char(',')) {
        // Matches an optional minus, digits and dots, one comma and digits: "3,45" and "1.234,5"
        // match, "3,45,6" does not. One match in any row marks the whole file. With the comma as
        // separator the check is skipped, because a comma would already have split the field.
        static const QRegularExpression coma(QStringLiteral("^-?[0-9.]*,[0-9]+$"));
        for (const FilaCruda& f : crudas)
            for (const CampoControl c :
                 {CampoControl::RCS, CampoControl::Litros, CampoControl::Grasa, CampoControl::Proteina})
                if (coma.match(f.valor[static_cast<size_t>(c)].trimmed()).hasMatch()) a.comaDecimal = true;
    }
    CompletarFilas(a, crudas, o);
    return a;
}

// Far above a test day of the largest farm, or ten years of its results.
constexpr qint64 kTamanoMaximo = 512LL * 1024 * 1024;

} // namespace

ArchivoControl LeerArchivoControlDe(const QString& ruta, const OpcionesLectura& opciones)
{
    QFile f(ruta);
    if (QFileInfo(ruta).isDir() || !f.open(QIODevice::ReadOnly))
        throw ArchivoRechazado(
            QStringLiteral("No se puede leer el archivo %1.").arg(QDir::toNativeSeparators(ruta)));
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (f.size() > kTamanoMaximo)
        throw ArchivoRechazado(QStringLiteral("El archivo %1 es demasiado grande para un control lechero.")
                                   .arg(QDir::toNativeSeparators(ruta)));
    return LeerArchivoControl(f.readAll(), opciones);
}

ArchivoControl LeerArchivoControl(const QByteArray& contenido, const OpcionesLectura& opciones)
{
    const QString texto = decodificar(contenido);
    // Trimmed so leading whitespace does not hide the opening brace or bracket.
    const QString inicio = texto.trimmed().left(1);
    if (inicio == QLatin1String("{") || inicio == QLatin1String("[")) {
        QJsonParseError error;
        // Re-encoded to UTF-8, so content that was decoded as Latin-1 is parsed as well.
        const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &error);
        if (doc.isNull())
            throw ArchivoRechazado(QStringLiteral("El archivo JSON no se puede leer: %1 (posición %2).")
                                       .arg(error.errorString())
                                       .arg(error.offset));
        ArchivoControl a;
        // Set before FilasIcar, which marks the fields it finds on this same object.
        a.icar = true;
        const QList<FilaCruda> crudas = FilasIcar(doc, a);
        if (crudas.isEmpty())
            throw ArchivoRechazado(QStringLiteral(
                "El archivo JSON no tiene resultados de control ICAR (icarTestDayResultEventResource)."));
        CompletarFilas(a, crudas, opciones);
        return a;
    }
    return leerTexto(texto, opciones);
}

} // namespace ubrenova
