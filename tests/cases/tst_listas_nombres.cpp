#include "cases/ListasNombres.h"
#include "cases/UListaNombres.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QLineEdit>
#include <QPushButton>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstListasNombres : public QObject
{
    Q_OBJECT

private slots:
    void bacterias()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFBacterias>();
        const int antes = v->tabla()->filas();
        // A name of blanks only adds nothing, without a word.
        AlAbrirModal<TFCargaNombre>([](TFCargaNombre* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Cargar bacteria"));
            d->edtNombre->setText(QStringLiteral("   "));
            d->butAceptar->click();
        });
        v->butAgregar->click();
        QCOMPARE(v->tabla()->filas(), antes);
        AlAbrirModal<TFCargaNombre>([](TFCargaNombre* d) {
            d->edtNombre->setText(QStringLiteral(" Strep. \"nueva\"; x"));
            d->butAceptar->click();
        });
        v->butAgregar->click();
        QCOMPARE(v->tabla()->filas(), antes + 1);
        const qint64 nueva = v->actual(QStringLiteral("ID")).toLongLong();
        QCOMPARE(v->actual(QStringLiteral("Nombre")).toString(), QStringLiteral(" Strep. \"nueva\"; x"));

        // Used by a case: refused; the case shows a renamed bacteria's new name.
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), dia(0));
        c.di = true;
        const qint64 caso = AgregarCaso(g.db(), c);
        EjecutarConsulta(g.db(), QStringLiteral("UPDATE Mastitis SET MastitisBacteriaID = ? WHERE MastitisID = ?"), {nueva, caso});
        v->butEliminar->click();
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("La bacteria está en uso en el historial. No es posible borrarla.")});
        AlAbrirModal<TFCargaNombre>([](TFCargaNombre* d) {
            d->edtNombre->setText(QStringLiteral("Renombrada"));
            d->butAceptar->click();
        });
        v->butModificar->click();
        QCOMPARE(ValorUnico(g.db(), QStringLiteral("SELECT BacteriaNombre FROM vHistorial WHERE MastitisID = ?"), {caso}).toString(),
                 QStringLiteral("Renombrada"));

        // One never recorded is deleted after the question.
        EjecutarConsulta(g.db(), QStringLiteral("UPDATE Mastitis SET MastitisBacteriaID = NULL"));
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->butEliminar->click();
        QCOMPARE(v->tabla()->filas(), antes);
    }

    void enfermedades()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFEnfermedades>();
        QCOMPARE(v->tabla()->filas(), 7);
        v->refrescar(QStringLiteral("Nombre"), QStringLiteral("Metritis"));
        const qint64 metritis = v->actual(QStringLiteral("ID")).toLongLong();
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), dia(0));
        const qint64 caso = AgregarCaso(g.db(), c);
        EjecutarConsulta(g.db(), QStringLiteral("UPDATE Mastitis SET MastitisEnfermedadID = ? WHERE MastitisID = ?"), {metritis, caso});
        v->butEliminar->click();
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("La enfermedad está en uso en el historial. No es posible borrarla.")});
        QCOMPARE(v->tabla()->filas(), 7);
        QCOMPARE(MotivoParaNoBorrarNombre(g.db(), ListaEnfermedades(), metritis + 1), std::nullopt);
    }
};

QTEST_MAIN(TstListasNombres)
#include "tst_listas_nombres.moc"
