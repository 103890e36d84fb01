/*
 * A dialog where the user chooses whether the farm is a file on this PC or a PostgreSQL database
 * on a server, tests the server, may copy the open farm there, and switches the main window to the
 * choice. The constructor lays out one grid, fills it from the destination open now, and connects
 * every field that shapes the address to actualizar. actualizar enables the controls and shows the
 * copy box only when the choice differs from the open farm. destinoElegido turns the fields into
 * an address. probar and aceptar both go through destinoCompleto and the typed password before
 * testing with ProbarConexion. aceptar then copies, calls TFMain::cambiarDestino, and only then
 * saves the wait and the choice in the settings folder.
 */
#include "app/ui/UConexion.h"

#include "app/ConexionGuardada.h"
#include "app/ui/UMain.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "maintenance/Migracion.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {
const QString kTitulo = QStringLiteral("Conexión a la base de datos");
const QString kSslmode = QStringLiteral("sslmode");
const QString kSslrootcert = QStringLiteral("sslrootcert");
// In the fields the default port is held as 5432, but in the address it is written as 0, meaning
// no port named.
constexpr int kPuertoHabitual = 5432;

// The encryption choices offered, as PostgreSQL names them (sslmode).
struct Cifrado
{
    const char* texto;
    const char* modo;
};
// The order here is the combo's order. Each item's data is its sslmode value, which destinoElegido
// writes and actualizar tests for the "verify" prefix.
constexpr Cifrado kCifrados[] = {
    {"Si el servidor lo ofrece (prefer)", "prefer"},
    {"Siempre (require)", "require"},
    {"Siempre, verificando el certificado del servidor (verify-full)", "verify-full"},
    {"Sin cifrado (disable)", "disable"},
};

// setBuddy makes the label's & shortcut move the focus to compa.
QLabel* etiqueta(const QString& texto, QWidget* compa, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setBuddy(compa);
    return l;
}
} // namespace

TFConexion::TFConexion(TFMain& principal, QWidget* padre) : QDialog(padre), principal_(principal)
{
    setWindowTitle(kTitulo);
    setObjectName(QStringLiteral("FConexion"));
    auto* capa = new QVBoxLayout(this);
    // One grid for both choices: their boxes line up, indented under their round button.
    auto* g = new QGridLayout();
    // Column 0 is an empty 16-pixel column that indents the fields under the round buttons, which
    // span all three columns. Column 2 takes any extra width.
    g->setColumnMinimumWidth(0, 16);
    g->setColumnStretch(2, 1);
    capa->addLayout(g);
    int fila = 0;
    // agregarFila puts the label in column 1 and the field in column 2, then moves on a row
    // through fila, which it captures by reference.
    const auto agregarFila = [&](QWidget* rotulo, QWidget* campo) {
        g->addWidget(rotulo, fila, 1);
        g->addWidget(campo, fila++, 2);
    };

    rdArchivo = new QRadioButton(QStringLiteral("&Archivo en esta PC"), this);
    g->addWidget(rdArchivo, fila++, 0, 1, 3);
    // The box shows archivoLocal, the file the file choice would open, even while the farm open
    // now is on a server.
    edtArchivo = new QLineEdit(QDir::toNativeSeparators(principal_.archivoLocal()), this);
    edtArchivo->setReadOnly(true);
    edtArchivo->setFocusPolicy(Qt::ClickFocus); // read, never typed into: no stop of the Tab order
    edtArchivo->setCursorPosition(0);
    // The box is made wide enough for about 60 average characters of the path.
    edtArchivo->setMinimumWidth(edtArchivo->fontMetrics().averageCharWidth() * 60);
    agregarFila(new QLabel(QStringLiteral("Archivo"), this), edtArchivo);

    rdServidor = new QRadioButton(QStringLiteral("Servidor Post&greSQL"), this);
    g->addWidget(rdServidor, fila++, 0, 1, 3);
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(rdArchivo);
    grupo->addButton(rdServidor);
    edtServidor = new QLineEdit(this);
    edtServidor->setPlaceholderText(QStringLiteral("nombre o dirección IP; vacío: esta PC"));
    spnPuerto = new QSpinBox(this);
    // No port named in the address shows here as 5432.
    spnPuerto->setRange(1, 65535);
    spnPuerto->setValue(kPuertoHabitual);
    // No group separator, so the port never shows as "5.432" or "5,432" under a locale that groups
    // thousands.
    spnPuerto->setGroupSeparatorShown(false);
    edtBase = new QLineEdit(this);
    edtUsuario = new QLineEdit(this);
    cmbCifrado = new QComboBox(this);
    for (const Cifrado& c : kCifrados)
        cmbCifrado->addItem(QString::fromUtf8(c.texto), QString::fromLatin1(c.modo));
    edtCertificado = new QLineEdit(this);
    edtCertificado->setPlaceholderText(QStringLiteral("vacío: ~/.postgresql/root.crt"));
    butCertificado = new QPushButton(QStringLiteral("…"), this);
    butCertificado->setToolTip(QStringLiteral("Elegir el certificado"));
    auto* filaCertificado = new QWidget(this);
    auto* capaCertificado = new QHBoxLayout(filaCertificado);
    capaCertificado->setContentsMargins(0, 0, 0, 0);
    capaCertificado->addWidget(edtCertificado, 1);
    capaCertificado->addWidget(butCertificado);
    edtContrasena = new QLineEdit(this);
    edtContrasena->setEchoMode(QLineEdit::Password);
    spnEspera = new QSpinBox(this);
    spnEspera->setRange(5, 600);
    spnEspera->setSuffix(QStringLiteral(" s"));
    // QSpinBox clamps the saved value to 5 to 600. A saved 1200 shows as 600, and aceptar then
    // finds the two different and stores 600.
    spnEspera->setValue(EsperaGuardada(principal_.pathALL()));
    spnEspera->setToolTip(
        QStringLiteral("Cuánto espera un guardado a que otra PC termine el suyo; pasado ese "
                       "tiempo no se guarda nada y se avisa."));
    agregarFila(etiqueta(QStringLiteral("&Servidor"), edtServidor, this), edtServidor);
    agregarFila(etiqueta(QStringLiteral("&Puerto"), spnPuerto, this), spnPuerto);
    agregarFila(etiqueta(QStringLiteral("&Base de datos"), edtBase, this), edtBase);
    agregarFila(etiqueta(QStringLiteral("&Usuario"), edtUsuario, this), edtUsuario);
    agregarFila(etiqueta(QStringLiteral("&Cifrado"), cmbCifrado, this), cmbCifrado);
    agregarFila(etiqueta(QStringLiteral("Certificado de la au&toridad (CA)"), edtCertificado, this),
                filaCertificado);
    agregarFila(etiqueta(QStringLiteral("C&ontraseña"), edtContrasena, this), edtContrasena);
    lblNotaContrasena =
        new QLabel(QStringLiteral("La contraseña no se guarda: se pide al iniciar, o se toma del archivo de "
                                  "contraseñas de PostgreSQL (.pgpass)."),
                   this);
    lblNotaContrasena->setWordWrap(true);
    QFont chica = lblNotaContrasena->font();
    // The note is drawn at 90% of the label's normal point size.
    chica.setPointSizeF(chica.pointSizeF() * 0.9);
    lblNotaContrasena->setFont(chica);
    g->addWidget(lblNotaContrasena, fila++, 2);
    butProbar = new QPushButton(QStringLiteral("P&robar conexión"), this);
    g->addWidget(butProbar, fila++, 2, Qt::AlignLeft);
    agregarFila(etiqueta(QStringLiteral("&Esperar a otra PC al guardar"), spnEspera, this), spnEspera);

    chkCopiar =
        new QCheckBox(QStringLiteral("Cop&iar a la nueva base de datos el tambo abierto ahora"), this);
    capa->addSpacing(6);
    capa->addWidget(chkCopiar);
    capa->addStretch();
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));

    // The tab order follows the grid. edtArchivo is left out because it takes focus only by click.
    setTabOrder(rdArchivo, rdServidor);
    setTabOrder(rdServidor, edtServidor);
    setTabOrder(edtServidor, spnPuerto);
    setTabOrder(spnPuerto, edtBase);
    setTabOrder(edtBase, edtUsuario);
    setTabOrder(edtUsuario, cmbCifrado);
    setTabOrder(cmbCifrado, edtCertificado);
    setTabOrder(edtCertificado, butCertificado);
    setTabOrder(butCertificado, edtContrasena);
    setTabOrder(edtContrasena, butProbar);
    setTabOrder(butProbar, spnEspera);
    setTabOrder(spnEspera, chkCopiar);
    setTabOrder(chkCopiar, butAceptar);
    setTabOrder(butAceptar, butCancelar);

    // The boxes start as the farm open now.
    const QString actual = principal_.archivoBase();
    // Only an address that LeerDireccion parses fills the server fields. A file, or an address it
    // rejects, starts with the file button chosen.
    if (const std::optional<DatosServidor> d =
            EsDireccionServidor(actual) ? LeerDireccion(actual) : std::nullopt) {
        rdServidor->setChecked(true);
        edtServidor->setText(d->host);
        spnPuerto->setValue(d->puerto > 0 ? d->puerto : kPuertoHabitual);
        edtBase->setText(d->base);
        edtUsuario->setText(d->usuario);
        opciones_ = d->opciones;
        // sslrootcert goes into its own box and is taken out of opciones_, so destinoElegido adds
        // it back only from that box. Every other option of the address stays in opciones_ and is
        // written back as it came.
        edtCertificado->setText(opciones_.value(kSslrootcert));
        opciones_.remove(kSslrootcert);
        // An address with no sslmode shows "prefer" in the combo.
        const QString modo = opciones_.value(kSslmode, QStringLiteral("prefer"));
        int i = cmbCifrado->findData(modo);
        if (i < 0) { // a mode chosen by hand in the address (allow, verify-ca) stays offered
            cmbCifrado->addItem(modo, modo);
            i = cmbCifrado->count() - 1;
        }
        cmbCifrado->setCurrentIndex(i);
    } else {
        rdArchivo->setChecked(true);
    }

    // Every field that changes the address reruns actualizar. The password box is not connected,
    // because the password is never part of the address.
    for (QLineEdit* e : {edtServidor, edtBase, edtUsuario})
        connect(e, &QLineEdit::textChanged, this, &TFConexion::actualizar);
    connect(spnPuerto, &QSpinBox::valueChanged, this, &TFConexion::actualizar);
    connect(cmbCifrado, &QComboBox::currentIndexChanged, this, &TFConexion::actualizar);
    connect(rdServidor, &QRadioButton::toggled, this, &TFConexion::actualizar);
    connect(edtCertificado, &QLineEdit::textChanged, this, &TFConexion::actualizar);
    connect(butCertificado, &QPushButton::clicked, this, &TFConexion::elegirCertificado);
    connect(butProbar, &QPushButton::clicked, this, &TFConexion::probar);
    connect(butAceptar, &QPushButton::clicked, this, &TFConexion::aceptar);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The first call sets the starting state before the dialog is shown.
    actualizar();
    (rdServidor->isChecked() ? static_cast<QWidget*>(edtServidor) : rdArchivo)->setFocus();
    capa->setSizeConstraint(QLayout::SetFixedSize);
    MarcoTamanoFijo(this);
}

void TFConexion::actualizar()
{
    const bool servidor = rdServidor->isChecked();
    // spnEspera is not in this list, so the wait can be changed under both choices.
    for (QWidget* w : std::initializer_list<QWidget*>{edtServidor, spnPuerto, edtBase, edtUsuario, cmbCifrado,
                                                      edtContrasena, butProbar})
        w->setEnabled(servidor);
    edtArchivo->setEnabled(!servidor);
    // Only a mode that checks the server's certificate needs the authority that signed it.
    const bool verifica = cmbCifrado->currentData().toString().startsWith(QStringLiteral("verify"));
    edtCertificado->setEnabled(servidor && verifica);
    butCertificado->setEnabled(servidor && verifica);
    const bool otro = esOtroDestino();
    // There is a farm to copy only when one is open.
    chkCopiar->setVisible(otro && principal_.conectado());
    // Clearing the box while the choice equals the open farm means a box hidden earlier can never
    // ask aceptar for a copy.
    if (!otro) chkCopiar->setChecked(false);
}

void TFConexion::elegirCertificado()
{
    const QString archivo =
        Dialogs::ArchivoAbrir(this, QStringLiteral("Certificado de la autoridad (CA)"),
                              QStringLiteral("Certificados (*.crt *.pem *.cer);;Todos los archivos (*)"));
    if (!archivo.isEmpty()) edtCertificado->setText(QDir::toNativeSeparators(archivo));
}

bool TFConexion::esOtroDestino() const
{
    // With no farm open (the server of the start did not answer), any choice opens one.
    if (!principal_.conectado()) return true;
    const QString elegido = destinoElegido();
    // elegido is empty only for an incomplete server choice. It counts as another destination when
    // the open farm is not on a server.
    if (elegido.isEmpty()) return rdServidor->isChecked() != principal_.enServidor();
    // Both sides are normalized, so "db1:5432/tambo" and "db1/tambo" count as the same farm.
    return DestinoNormalizado(elegido) != DestinoNormalizado(principal_.archivoBase());
}

QString TFConexion::destinoElegido(QString* falta) const
{
    // The file choice always means archivoLocal, not whatever file happens to be open.
    if (rdArchivo->isChecked()) return principal_.archivoLocal();
    DatosServidor d;
    d.host = edtServidor->text().trimmed();
    // Writing 0 for 5432 leaves the port out of the address.
    d.puerto = spnPuerto->value() == kPuertoHabitual ? 0 : spnPuerto->value();
    d.base = edtBase->text().trimmed();
    d.usuario = edtUsuario->text().trimmed();
    d.opciones = opciones_;
    // The server's default (prefer) is written only when the address in use already named it, so
    // that the same server typed again is the same place.
    const QString modo = cmbCifrado->currentData().toString();
    // Open address without sslmode and "prefer" chosen: the key stays out. Open address with
    // sslmode=prefer: it is written again. "require" is always written.
    if (modo != QStringLiteral("prefer") || opciones_.contains(kSslmode))
        d.opciones.insert(kSslmode, modo);
    else
        d.opciones.remove(kSslmode);
    const QString certificado = QDir::fromNativeSeparators(edtCertificado->text().trimmed());
    // The certificate is written only for a verify mode. A path left in the box under "require" is
    // dropped.
    if (modo.startsWith(QStringLiteral("verify")) && !certificado.isEmpty())
        d.opciones.insert(kSslrootcert, certificado);
    // The database name is the only field required here. An empty host means this PC, as the
    // placeholder says.
    if (d.base.isEmpty()) {
        if (falta) *falta = QStringLiteral("Escriba el nombre de la base de datos del servidor.");
        return {};
    }
    const QString direccion = EscribirDireccion(d);
    QString error;
    // Parsing the written address again catches whatever LeerDireccion rejects, and its own error
    // text becomes falta.
    if (!LeerDireccion(direccion, &error)) {
        if (falta) *falta = error;
        return {};
    }
    return direccion;
}

// The password typed is what this run uses for that server (never saved); an empty box leaves
// it to the server's password file.
void TFConexion::recordarContrasena(const QString& destino) const
{
    if (!edtContrasena->text().isEmpty()) RecordarContrasena(destino, edtContrasena->text());
}

// The destination chosen, or empty after telling the user what is missing.
QString TFConexion::destinoCompleto()
{
    QString falta;
    const QString destino = destinoElegido(&falta);
    if (destino.isEmpty()) {
        Dialogs::Advertencia(this, falta);
        // Focus goes to the database name box whatever was missing.
        edtBase->setFocus();
    }
    return destino;
}

void TFConexion::probar()
{
    const QString destino = destinoCompleto();
    if (destino.isEmpty()) return;
    // The password is handed over before the test, so the test uses what was typed.
    recordarContrasena(destino);
    std::optional<QString> error;
    {
        // The wait cursor covers only the test. The message that follows shows with the normal
        // cursor.
        CursorEspera espera;
        error = ProbarConexion(destino);
    }
    if (error)
        avisarFalla(*error);
    else
        Dialogs::Informacion(this, QStringLiteral("Conexión correcta."), kTitulo);
}

// The engine's message; when the server wants a password, also where it goes.
void TFConexion::avisarFalla(const QString& mensaje)
{
    // FaltaContrasena decides from the engine's text whether the failure is about a password. Any
    // other failure is shown as the engine wrote it.
    if (!FaltaContrasena(mensaje)) {
        Dialogs::Error(this, mensaje, kTitulo);
        return;
    }
    // A password typed and refused is a wrong one; none typed is one the server asks for.
    Dialogs::Error(
        this,
        (edtContrasena->text().isEmpty()
             ? QStringLiteral("El servidor pide una contraseña: escríbala en «Contraseña».\n\n")
             : QStringLiteral("El servidor no aceptó la contraseña escrita en «Contraseña» para el "
                              "usuario «%1»: revísela y vuelva a probar.\n\n")
                   .arg(edtUsuario->text().trimmed())) +
            mensaje,
        kTitulo);
    // The password is selected and focused so the user can type over it at once.
    edtContrasena->selectAll();
    edtContrasena->setFocus();
}

// Copies the farm open now into `destino`; a farm already there is replaced only when the user
// says so. False, with the user told why, when nothing was copied.
bool TFConexion::copiarTambo(const QString& destino)
{
    bool hayTambo = false;
    try {
        CursorEspera espera;
        // Just looking in the destination can fail, for example on an unreachable server. That is
        // reported, and nothing is copied.
        hayTambo = DestinoTieneTambo(destino);
    } catch (const DbError& e) {
        Dialogs::Error(this, e.mensaje(), kTitulo);
        return false;
    }
    if (hayTambo &&
        !Dialogs::Pregunta(this,
                           QStringLiteral("La base de datos %1 ya contiene un tambo. ¿Reemplazarlo por el "
                                          "tambo abierto ahora?")
                               .arg(DescribirDestino(destino)),
                           QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
        return false;
    try {
        CursorEspera espera;
        // The copy reads from principal_.base(), the farm still open, and is told through hayTambo
        // whether a farm there is being replaced.
        CopiarTamboA(principal_.base(), destino, hayTambo);
    } catch (const DbError& e) {
        Dialogs::Error(this, e.mensaje(), kTitulo);
        return false;
    }
    return true;
}

void TFConexion::aceptar()
{
    const QString destino = destinoCompleto();
    if (destino.isEmpty()) return;
    const bool servidor = rdServidor->isChecked();
    // guardar is empty for the file, so GuardarConexion removes the saved address.
    const QString guardar = servidor ? destino : QString();
    if (servidor) recordarContrasena(destino);
    // When the choice is the farm open now, nothing is reopened; only the wait and the saved
    // choice are updated.
    if (esOtroDestino()) {
        // A server that does not answer is found out before anything is closed or copied.
        if (servidor) {
            std::optional<QString> error;
            {
                CursorEspera espera;
                error = ProbarConexion(destino);
            }
            if (error) {
                avisarFalla(*error);
                return;
            }
        }
        // The copy happens before the switch, while the source farm is still open. If the copy
        // fails or is declined, the dialog stays open and nothing has changed.
        if (chkCopiar->isChecked() && !copiarTambo(destino)) return;
        QString detalle;
        bool abierta = false;
        {
            CursorEspera espera;
            abierta = principal_.cambiarDestino(destino, &detalle);
        }
        if (!abierta) {
            // kMensajeErrorConexion is used when cambiarDestino gives no detail.
            Dialogs::Error(this, detalle.isEmpty() ? kMensajeErrorConexion : detalle, kTitulo);
            return;
        }
    }
    // Only a changed wait is written. It is also given at once to the database open now through
    // fijarEsperaBloqueo. A saved 30 with 30 in the box writes nothing.
    if (spnEspera->value() != EsperaGuardada(principal_.pathALL())) {
        GuardarEspera(principal_.pathALL(), spnEspera->value());
        principal_.base().fijarEsperaBloqueo(spnEspera->value());
    }
    // A failed save only warns. The dialog still accepts, because the switch to the new
    // destination has already happened.
    if (!GuardarConexion(principal_.pathALL(), guardar))
        Dialogs::Advertencia(this,
                             QStringLiteral("No se pudo guardar la elección en %1: al iniciar, el "
                                            "programa abrirá la base de datos de antes.")
                                 .arg(QDir::toNativeSeparators(principal_.pathALL() + kArchivoConexion)));
    accept();
}

} // namespace ubrenova::ui
