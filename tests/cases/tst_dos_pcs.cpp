// Two PCs writing the same farm at once: each is a connection of its own to the same file or
// server database. What the second one writes is checked against what the first one committed.
#include "cases/Casos.h"
#include "cases/ListasNombres.h"
#include "cases/Rodeo.h"
#include "catalogues/Protocolos.h"
#include "data/AvisoCambios.h"
#include "data/AvisosServidor.h"
#include "data/Concurrencia.h"
#include "data/DataModule.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "maintenance/ArchivoZip.h"
#include "maintenance/CopiaSeguridad.h"
#include "schedule/InformeTratamientos.h"
#include "support/Fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// Converts the single value `ValorUnico` returns to an int, for the COUNT(*) queries below; `p`
// defaults to no parameters.
int contar(const Database& db, const QString& sql, const QVariantList& p = {})
{
    return ValorUnico(db, sql, p).toInt();
}

// A mastitis case on day 10, morning shift "M", with only the first quarter ticked. Tests then set
// `vacaVista`, untick `protocoloMastitis` or change the quarters as their scenario needs.
CasoNuevo casoMastitis(const QString& rp, qint64 protocolo)
{
    CasoNuevo c;
    c.rp = rp;
    c.fecha = dia(10);
    c.turno = QStringLiteral("M");
    c.cuartos = {true, false, false, false};
    c.protocolo = protocolo;
    c.protocoloMastitis = true;
    return c;
}

// The message of the refusal, or empty when the write went through.
template <typename Excepcion, typename F> QString rechazo(F&& escribir)
{
    // Only `Excepcion` is caught here, so any other exception still fails the test. An empty
    // result compared against the expected message fails if the write was not refused.
    try {
        escribir();
    } catch (const Excepcion& e) {
        return e.mensaje();
    }
    return {};
}

} // namespace

// Each slot builds its own `BaseTemporal`, and most open `otra`, a second `Database` on
// `b.archivo` that plays the other PC; writes through one connection are then read or refused
// through the other.
class TstDosPcs : public QObject
{
    Q_OBJECT

private slots:
    // Both PCs checked the cow and asked "¿Confirma…?"; the second save finds the first one's
    // treatment in course and is refused with the rule's message.
    void segundoTratamientoEnCursoRechazado()
    {
        BaseTemporal b;
        // A connection of its own on the same file or server address: the second PC.
        Database otra;
        otra.abrir(b.archivo);
        const qint64 prot = ProtocoloPomo(b.db, QStringLiteral("Pomo"), 3, 1, 6);
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("120"));
        // Read once and passed to both saves, as both windows would hold it from before either
        // save.
        const Estado estado = LeerEstado(b.db);
        CasoNuevo c = casoMastitis(QStringLiteral("120"), prot);
        c.vacaVista = vaca;
        // Both PCs' checks report nothing before either saves, so the refusal below can only come
        // from the save itself.
        QVERIFY(!ValidarCaso(b.db, estado, c));
        QVERIFY(!ValidarCaso(otra, estado, c));
        GuardarCaso(b.db, estado, c);
        // The second PC ticks another quarter; its save is still refused.
        c.cuartos = {false, false, true, false};
        QCOMPARE(rechazo<EscrituraRechazada>([&] { GuardarCaso(otra, estado, c); }),
                 QStringLiteral("Tratamiento en curso, debe esperar para cargar un nuevo protocolo."));
        // Only the first PC's case is stored for the cow.
        QCOMPARE(contar(b.db, QStringLiteral("SELECT COUNT(*) FROM Mastitis WHERE MastitisRPID = ?"), {vaca}),
                 1);
    }

    // While one PC is in the middle of saving a case for a new RP (the cow written, not yet
    // committed), the other PC's save for the same RP waits its turn and then uses that cow.
    void rpNuevoCreadoUnaVez()
    {
        BaseTemporal b;
        const qint64 prot = ProtocoloPomo(b.db, QStringLiteral("Pomo"), 1, 1, 2);
        const Estado estado = LeerEstado(b.db);
        CasoNuevo c = casoMastitis(QStringLiteral("Nueva-7"), prot);
        // With `protocoloMastitis` true, the second save could be refused as in the test above,
        // and the RP count would not show whether the cow was created once.
        c.protocoloMastitis = false; // no in-course refusal: both cases are kept
        QString errorOtra;
        CasoGuardado otraGuardo;
        {
            // This transaction plays the first PC in the middle of its save: the new RP row exists
            // but is not committed while the thread runs.
            Transaccion tx(b.db);
            // The turn is taken with the RP in lower case, while the row keeps "Nueva-7".
            TurnoDeRP(b.db, QStringLiteral("nueva-7"));
            Insertar(b.db, QStringLiteral("INSERT INTO RPs (RPRP) VALUES (?)"), {QStringLiteral("Nueva-7")});
            // The other PC's connection is opened and used only inside the thread. Its error is
            // kept in `errorOtra` for the main thread to check after `join`.
            std::thread otraPc([&] {
                Database otra;
                try {
                    otra.abrir(b.archivo);
                    otraGuardo = GuardarCaso(otra, estado, c);
                } catch (const DbError& e) {
                    errorOtra = e.mensaje();
                }
            });
            // Gives the thread time to reach the RP's turn before the commit releases it. A save
            // that did not wait would find no committed cow and create a second one, and the count
            // of 1 below would fail.
            QTest::qWait(400);
            // The commit comes before `join`, so the thread's wait ends here. After it the
            // transaction has nothing left to undo when it is destroyed.
            tx.confirmar();
            otraPc.join();
        }
        QCOMPARE(errorOtra, QString());
        // `vacaNueva` false: the other save used the cow committed here rather than inserting its
        // own.
        QVERIFY(!otraGuardo.vacaNueva);
        QCOMPARE(contar(b.db, QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRP = ?"),
                        {QStringLiteral("Nueva-7")}),
                 1);
    }

    void casoParaVacaQueYaNoEsta_data()
    {
        QTest::addColumn<bool>("borrada");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("borrada") << true
                                 << QStringLiteral(
                                        "Otro usuario borró la vaca RP 55 mientras usted cargaba el "
                                        "caso. El caso no se guardó.");
        QTest::newRow("dada de baja")
            << false
            << QStringLiteral(
                   "Otro usuario dio de baja la vaca RP 55 mientras usted cargaba el caso. El caso "
                   "no se guardó.");
    }
    // The window showed the cow; another PC deleted or culled it before the save: the case does
    // not silently create the cow again.
    void casoParaVacaQueYaNoEsta()
    {
        QFETCH(bool, borrada);
        QFETCH(QString, mensaje);
        BaseTemporal b;
        Database otra;
        otra.abrir(b.archivo);
        const qint64 prot = ProtocoloPomo(b.db, QStringLiteral("Pomo"), 1, 1, 2);
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("55"));
        CasoNuevo c = casoMastitis(QStringLiteral("55"), prot);
        // The id the window showed; the save is compared against the row as it is now.
        c.vacaVista = vaca;
        if (borrada) {
            // The cow has no cases yet, so 0 is the count the deletion is confirmed with.
            BorrarVaca(otra, vaca, 0);
        } else {
            // Culled through an ordinary edit on day 9: `v` is passed as the row seen, so this
            // write itself is not refused.
            Vaca v = *LeerVaca(otra, vaca);
            Vaca baja = v;
            baja.bajaFecha = dia(9);
            baja.bajaCondicion = QStringLiteral("Venta");
            ModificarVaca(otra, baja, v, dia(9));
        }
        QCOMPARE(rechazo<CambioAjeno>([&] { GuardarCaso(b.db, LeerEstado(b.db), c); }), mensaje);
        // Deleted: no RP row is left, so the case did not create the cow again. Culled: the one
        // cow remains. Either way no case is stored.
        QCOMPARE(contar(b.db, QStringLiteral("SELECT COUNT(*) FROM RPs")), borrada ? 0 : 1);
        QCOMPARE(contar(b.db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")), 0);
    }

    // Both PCs opened the same cow; the second save would undo the first one's "Crónica a MC".
    void vacaEditadaEnLasDos()
    {
        BaseTemporal b;
        Database otra;
        otra.abrir(b.archivo);
        const qint64 id = AgregarVaca(b.db, QStringLiteral("300"));
        // Both reads happen before either write; each is the row its own save is compared with.
        const Vaca vista1 = *LeerVaca(b.db, id);
        const Vaca vista2 = *LeerVaca(otra, id);
        Vaca cronica = vista1;
        cronica.cronica = true;
        // Passes: `vista1` still matches the stored row.
        ModificarVaca(b.db, cronica, vista1, dia(1));
        Vaca rechazo2 = vista2;
        rechazo2.rechazo = true;
        // `vista2` no longer matches the row (it lacks `cronica`), so the save is refused. The
        // message names what the other PC set.
        const QString m = rechazo<CambioAjeno>([&] { ModificarVaca(otra, rechazo2, vista2, dia(1)); });
        QVERIFY2(
            m.startsWith(QStringLiteral("Otro usuario modificó la vaca RP 300 mientras usted la editaba")),
            qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("Crónica a MC")), qPrintable(m));
        const Vaca ahora = *LeerVaca(b.db, id);
        QVERIFY(ahora.cronica);
        QVERIFY(!ahora.rechazo);
        // Read again, the edit goes through.
        ModificarVaca(otra, rechazo2, ahora, dia(1));
        QVERIFY(LeerVaca(b.db, id)->rechazo);
    }

    // Both PCs opened the same protocol; the second would overwrite the first one's withdrawal.
    void protocoloEditadoEnLasDos()
    {
        BaseTemporal b;
        Database otra;
        otra.abrir(b.archivo);
        const qint64 prot = ProtocoloPomo(b.db, QStringLiteral("Pomo"), 3, 1, 6);
        // Finds the protocol among the listed rows and loads it for editing. If it is not listed,
        // a default `EntradaProtocolo` comes back.
        const auto leer = [&](const Database& db) {
            for (const FilaProtocolo& f : ListarProtocolos(db))
                if (f.id == prot) return LeerProtocoloParaEditar(db, f);
            return EntradaProtocolo();
        };
        const EntradaProtocolo visto1 = leer(b.db), visto2 = leer(otra);
        EntradaProtocolo ocho = visto1;
        ocho.primero.descarte = QStringLiteral("8");
        // The first PC sets the withdrawal of the first treatment to "8" and saves while its view
        // still matches.
        GuardarProtocolo(b.db, ocho, visto1);
        EntradaProtocolo nombre = visto2;
        nombre.nombre = QStringLiteral("Otro nombre");
        // `visto2` still holds the old withdrawal, so the rename is refused. The message states
        // the withdrawal the protocol holds now.
        const QString m = rechazo<CambioAjeno>([&] { GuardarProtocolo(otra, nombre, visto2); });
        QVERIFY2(m.startsWith(QStringLiteral("Otro usuario modificó el protocolo mientras usted lo editaba")),
                 qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("descarte 8 turnos")), qPrintable(m));
        const EntradaProtocolo ahora = leer(b.db);
        // The first PC's withdrawal is kept and the second PC's name was not applied.
        QCOMPARE(ahora.primero.descarte, QStringLiteral("8"));
        QCOMPARE(ahora.nombre, visto1.nombre);
    }

    // Both PCs give "Alta" on the same line, which showed no discharge: the second is told.
    void altaEnLasDos()
    {
        BaseTemporal b;
        Database otra;
        otra.abrir(b.archivo);
        CasoPrueba caso(AgregarVaca(b.db, QStringLiteral("77")), dia(0));
        caso.protocolo = ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente"));
        const qint64 mastitis = AgregarCaso(b.db, caso);
        // The row linking the case to its protocol; the discharge is recorded on it.
        const qint64 link = ValorUnico(b.db,
                                       QStringLiteral("SELECT ProtocoloXMastitisID FROM ProtocolosXMastitis "
                                                      "WHERE ProtocoloXMastitisMastitisID = ?"),
                                       {mastitis})
                                .toLongLong();
        // The first PC records the discharge on day 3, shift "M"; `QDate()` says the line showed
        // no discharge.
        RegistrarAltaManual(b.db, link, dia(3), QStringLiteral("M"), AltaPrevia::ReemplazarVista, QDate());
        const QString m = rechazo<CambioAjeno>([&] {
            // The second PC acts on the line as it saw it, before day 3 was written, so the call
            // is refused.
            RegistrarAltaManual(otra, link, dia(5), QStringLiteral("T"), AltaPrevia::ReemplazarVista);
        });
        QVERIFY2(m.startsWith(QStringLiteral("Otro usuario modificó el alta de este descarte")),
                 qPrintable(m));
        // The message shows the first PC's discharge date as dd/MM/yyyy.
        QVERIFY2(m.contains(dia(3).toString(QStringLiteral("dd/MM/yyyy"))), qPrintable(m));
        QCOMPARE(
            FechaDe(ValorUnico(b.db,
                               QStringLiteral("SELECT ProtocoloXMastitisAltaManual FROM ProtocolosXMastitis "
                                              "WHERE ProtocoloXMastitisID = ?"),
                               {link})),
            dia(3));
        // The line as it shows now (the first PC's discharge) can be replaced.
        RegistrarAltaManual(otra, link, dia(5), QStringLiteral("T"), AltaPrevia::ReemplazarVista, dia(3));
        // The replacement at day 5 took effect once the shown date matched the stored one.
        QCOMPARE(
            FechaDe(ValorUnico(b.db,
                               QStringLiteral("SELECT ProtocoloXMastitisAltaManual FROM ProtocolosXMastitis "
                                              "WHERE ProtocoloXMastitisID = ?"),
                               {link})),
            dia(5));
    }

    // The user confirmed deleting a cow with 3 cases; meanwhile the other PC recorded a 4th.
    void borrarVacaConCasosNoVistos()
    {
        BaseTemporal b;
        Database otra;
        otra.abrir(b.archivo);
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("9"));
        // Three cases, on days 0, 30 and 60.
        for (int i = 0; i < 3; ++i)
            AgregarCaso(b.db, CasoPrueba(vaca, dia(i * 30)));
        // 3: the count the user confirmed the deletion with.
        const int confirmados = ContarCasosDeVaca(b.db, vaca);
        // The other PC adds a fourth case, on day 100.
        AgregarCaso(otra, CasoPrueba(vaca, dia(100)));
        int ahora = -1;
        try {
            // Refused with `CasosCambiados` carrying the current count. If nothing is thrown,
            // `ahora` stays -1 and the comparison with 4 fails.
            BorrarVaca(b.db, vaca, confirmados);
        } catch (const CasosCambiados& e) {
            ahora = e.casos;
        }
        QCOMPARE(ahora, 4);
        // Nothing was deleted by the refused call.
        QVERIFY(LeerVaca(b.db, vaca).has_value());
        QCOMPARE(ContarCasosDeVaca(b.db, vaca), 4);
        // With the current count, the cow and its cases go; this is checked through the other
        // connection.
        BorrarVaca(b.db, vaca, ahora);
        QVERIFY(!LeerVaca(otra, vaca).has_value());
        QCOMPARE(contar(otra, QStringLiteral("SELECT COUNT(*) FROM Mastitis")), 0);
    }

    // Both PCs opened the correction of the same case.
    void correccionEnLasDos()
    {
        BaseTemporal b;
        Database otra;
        otra.abrir(b.archivo);
        const qint64 prot = ProtocoloPomo(b.db, QStringLiteral("Pomo"), 1, 1, 2);
        CasoPrueba caso(AgregarVaca(b.db, QStringLiteral("40")), dia(0));
        caso.protocolo = prot;
        // One quarter ticked; the message below shows that index 0 reads "D I".
        caso.marcarCuartos(QStringLiteral("DI"));
        const qint64 id = AgregarCaso(b.db, caso);
        const Estado estado = LeerEstado(b.db);
        const FilaCasoDia visto1 = *LeerCaso(b.db, id), visto2 = *LeerCaso(otra, id);
        // Builds a correction from a row as a window read it. `original` keeps that row so the
        // save can compare it with what is stored.
        const auto correccion = [&](const FilaCasoDia& f) {
            Correccion c;
            c.mastitisId = id;
            c.fecha = f.fecha;
            c.turno = f.turno;
            c.cuartos = f.cuartos;
            c.avisos = f.avisos;
            c.observaciones = f.observaciones;
            c.rpid = f.rpid;
            c.protocolo = f.protocoloId.toLongLong();
            c.original = f;
            return c;
        };
        Correccion c1 = correccion(visto1);
        // The first PC adds the second quarter: {D I, D D}.
        c1.cuartos = {true, true, false, false};
        CorregirCaso(b.db, estado, c1);
        Correccion c2 = correccion(visto2);
        c2.observaciones = QStringLiteral("revisar");
        // `visto2` still has only "D I", so the note is refused. The message lists the quarters
        // stored now, indices 0 and 1 as "D I, D D".
        const QString m = rechazo<CambioAjeno>([&] { CorregirCaso(otra, estado, c2); });
        QVERIFY2(m.startsWith(QStringLiteral("Otro usuario modificó el caso mientras usted lo editaba")),
                 qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("cuartos D I, D D")), qPrintable(m));
        const FilaCasoDia ahora = *LeerCaso(b.db, id);
        QCOMPARE(ahora.cuartos, (std::array<bool, 4>{true, true, false, false}));
        // The second PC's note was not applied.
        QCOMPARE(ahora.observaciones, QString());
    }

    void avisoALasOtrasPcs_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<int>("catalogo");
        // Stored as int because the column is declared `int`; compared with the signal's first
        // argument converted the same way.
        QTest::newRow("protocolo oculto") << QStringLiteral("ocultar") << int(Catalogo::Protocolos);
        QTest::newRow("bacteria nueva") << QStringLiteral("bacteria") << int(Catalogo::Bacterias);
        QTest::newRow("nombre del tambo") << QStringLiteral("tambo") << int(Catalogo::Estado);
    }
    // Every write of a catalogue or of the settings reaches the open windows of the other PCs.
    void avisoALasOtrasPcs()
    {
        // On a file database the other PCs get no notices, so the test is skipped there.
        if (!PruebaEnServidor()) QSKIP("Only PCs sharing a server hear each other");
        QFETCH(QString, cambio);
        QFETCH(int, catalogo);
        BaseTemporal b;
        const qint64 prot = ProtocoloPomo(b.db, QStringLiteral("Pomo"), 1, 1, 2);
        Database otra;
        otra.abrir(b.archivo);
        // Listening happens on `b.db`, while every write below goes through `otra`.
        AvisosServidor avisos(b.db);
        QVERIFY(avisos.escuchando());
        // Signals of the process-wide `AvisoCambios` instance, whether they come from local writes
        // or from the server.
        QSignalSpy oidos(&AvisoCambios::instancia(), &AvisoCambios::cambio);
        if (cambio == QStringLiteral("ocultar")) {
            CambiarVisibilidadProtocolo(otra, prot, false);
        } else if (cambio == QStringLiteral("bacteria")) {
            AgregarNombre(otra, ListaBacterias(), QStringLiteral("Klebsiella nueva"));
        } else {
            Estado e = LeerEstado(otra);
            e.tambo = QStringLiteral("La Esperanza");
            GuardarEstado(otra, e);
        }
        // The writer's own notices are local to its process (this one): only the server's count.
        oidos.clear();
        // True once some signal names the expected catalogue. Signals for other catalogues are
        // ignored.
        const auto oido = [&] {
            for (const QList<QVariant>& s : oidos)
                if (int(s.at(0).value<Catalogo>()) == catalogo) return true;
            return false;
        };
        // Polls for up to 3000 ms while processing events, so a notice from the server can arrive.
        QTRY_VERIFY_WITH_TIMEOUT(oido(), 3000);
    }

    // A visiting vet's account: SELECT on the farm's tables and nothing else. It connects, reads,
    // is known to be read-only, and any write is refused by the server.
    void cuentaDeSoloLectura()
    {
        if (!PruebaEnServidor()) QSKIP("Accounts are the server's");
        BaseTemporal b;
        AgregarVaca(b.db, QStringLiteral("12"));
        // The process id in the name keeps concurrent runs on one server from sharing a role.
        const QString rol = QStringLiteral("visita_%1").arg(QCoreApplication::applicationPid());
        const auto nativo = [&](const QString& sql) { EjecutarConsulta(b.db, kSqlNativo + sql); };
        // Removes a role left by an earlier run with the same name before creating it.
        nativo(QStringLiteral("DROP ROLE IF EXISTS ") + rol);
        nativo(QStringLiteral("CREATE ROLE ") + rol + QStringLiteral(" LOGIN"));
        // Its destructor runs when the slot returns, including an early return from a failed
        // QVERIFY, so the role is dropped. Errors are swallowed so the destructor does not throw.
        // `DROP OWNED BY` comes first because PostgreSQL refuses to drop a role that still holds
        // privileges.
        struct Quitar
        {
            std::function<void()> f;
            ~Quitar() { f(); }
        } quitar{[&] {
            try {
                nativo(QStringLiteral("DROP OWNED BY ") + rol);
                nativo(QStringLiteral("DROP ROLE ") + rol);
            } catch (const DbError&) {
            }
        }};
        // Usage of the schema, SELECT on every table and EXECUTE on functions; no write privilege
        // is granted.
        nativo(QStringLiteral("GRANT USAGE ON SCHEMA public TO ") + rol);
        nativo(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ") + rol);
        nativo(QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO ") + rol);
        // The owner's connection is not reported read-only, so the check below tells the two
        // apart.
        QVERIFY(!SoloLecturaEnServidor(b.db));

        QString direccion = b.archivo;
        direccion.replace(QStringLiteral("user=ubrenova"), QStringLiteral("user=") + rol);
        // If the address held no "user=ubrenova", nothing would be replaced and the visit would
        // connect as the owner; this stops that.
        QVERIFY(direccion != b.archivo);
        Database visita;
        QString detalle;
        QVERIFY2(ConectaBase(visita, direccion, SiFalta::Fallar, &detalle), qPrintable(detalle));
        QVERIFY(SoloLecturaEnServidor(visita));
        QCOMPARE(LeerEstado(visita).tambo, LeerEstado(b.db).tambo);
        QCOMPARE(VacasEnRodeo(visita).size(), 1);
        // The server refuses the write with a `DbError`, and the count below confirms no row was
        // added.
        QVERIFY_THROWS_EXCEPTION(DbError, AgregarNombre(visita, ListaBacterias(), QStringLiteral("Nueva")));
        QCOMPARE(contar(b.db, QStringLiteral("SELECT COUNT(*) FROM Bacterias WHERE BacteriaNombre = ?"),
                        {QStringLiteral("Nueva")}),
                 0);
        // `visita` is declared after `quitar`, so it is destroyed first anyway; closing here ends
        // its session before the role is dropped.
        visita.cerrar();
    }

    // A restore on a server keeps the farm it replaces beside the settings first, and the other
    // PCs are told.
    void recuperarEnServidor()
    {
        if (!PruebaEnServidor()) QSKIP("The file's restore keeps its .bak");
        BaseTemporal b;
        // The backup will hold "Antes" only; "Despues" is added after it, so the restore removes
        // it.
        AgregarVaca(b.db, QStringLiteral("Antes"));
        const QString archivo = b.carpeta.filePath(QStringLiteral("copia.ubrenova"));
        CrearCopiaSeguridad(b.db, archivo);
        AgregarVaca(b.db, QStringLiteral("Despues"));
        // The folder that stands for the settings, where the farm being replaced is kept.
        const QString resguardo = b.carpeta.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(resguardo));

        Database otra;
        otra.abrir(b.archivo);
        // The listener is on `otra`, the PC that must be told; the restore runs through `b.db`.
        AvisosServidor avisos(otra);
        QVERIFY(avisos.escuchando());
        QSignalSpy recuperado(&avisos, &AvisosServidor::recuperado);
        // Returns a message on failure, or nothing when the restore succeeded.
        const std::optional<QString> error = RestaurarCopiaSeguridad(b.db, b.archivo, archivo, resguardo);
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        // The other PC already reads the restored farm, without "Despues".
        QCOMPARE(contar(otra, QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRP = ?"),
                        {QStringLiteral("Despues")}),
                 0);
        // Exactly one `recuperado` signal within 3000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(recuperado.size(), 1, 3000);

        // The safety copy holds the farm as it was, with the cow the restore took away.
        const QString extraida = b.carpeta.filePath(QStringLiteral("resguardo.db"));
        // The kept copy is extracted to a database file and opened on its own; it still holds
        // "Despues".
        ExtraerBaseDeCopia(QDir(resguardo).filePath(kCopiaAntesDeRecuperar), extraida);
        Database previa;
        previa.abrir(extraida);
        QCOMPARE(contar(previa, QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRP = ?"),
                        {QStringLiteral("Despues")}),
                 1);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstDosPcs)
#include "tst_dos_pcs.moc"
