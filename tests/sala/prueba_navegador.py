"""The parlour page in a real browser at a phone's size: headless Chromium driven by Selenium,
against ubrenova-sala serving a demonstration farm (a file, or a database on the private test server
when UBRENOVA_PRUEBA_MOTOR=servidor). The list must equal the command line's, live updates must arrive
without a reload, ticks must be stored, and everything that is not a paired phone's must be refused
with nothing written."""

import concurrent.futures
import datetime
import http.client
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.support.ui import WebDriverWait

BIN = os.environ.get("UBRENOVA_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build", "bin"))
CLI = os.path.join(BIN, "ubrenova-cli")
SALA = os.path.join(BIN, "ubrenova-sala")
EN_SERVIDOR = os.environ.get("UBRENOVA_PRUEBA_MOTOR") == "servidor"
ANCHO, ALTO = 390, 844


def cli(base, *args, ok=True):
    r = subprocess.run([CLI, "--db", base, *args], capture_output=True, text=True, timeout=300)
    if ok and r.returncode != 0:
        raise AssertionError(f"ubrenova-cli {' '.join(args)}: {r.stderr}")
    return r


def tabla(texto):
    filas = [l.split("\t") for l in texto.splitlines() if l]
    return [dict(zip(filas[0], f)) for f in filas[1:]]


def puerto_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def turno_por_reloj(intermedio, ahora):
    h = ahora.hour
    if intermedio:
        return "M" if h < 10 else ("I" if h < 16 else "T")
    return "M" if h < 12 else "T"


class Base:
    """The farm under test: a file in a temporary folder or a new database on the test server."""

    def __init__(self, carpeta):
        self.servidor = None
        if EN_SERVIDOR:
            admin = os.environ["UBRENOVA_PRUEBA_SERVIDOR"]
            self.nombre = "sala_" + uuid.uuid4().hex[:10]
            self._psql(admin, f"CREATE DATABASE {self.nombre}")
            self.direccion = admin.replace("///postgres", "///" + self.nombre)
            self.admin = admin
        else:
            self.direccion = os.path.join(carpeta, "ubrenova.db")

    @staticmethod
    def _psql(direccion, sql):
        subprocess.run(["psql", "-v", "ON_ERROR_STOP=1", "-qAt", direccion, "-c", sql], check=True,
                       capture_output=True, text=True)

    def escribir(self, sql):
        """A setting the desktop would change (the intermediate shift), written directly."""
        if EN_SERVIDOR:
            # As every PC's save does, the change is announced on the farm's channel.
            self._psql(self.direccion, sql + "; NOTIFY ubrenova_cambios")
        else:
            subprocess.run(["sqlite3", self.direccion, sql], check=True)

    def contar(self, tabla_):
        return int(tabla(cli(self.direccion, "sql", f"SELECT COUNT(*) AS n FROM {tabla_}").stdout)[0]["n"])

    def borrar(self):
        if EN_SERVIDOR:
            self._psql(self.admin, f"DROP DATABASE IF EXISTS {self.nombre} WITH (FORCE)")


class PruebaSala(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.carpeta = tempfile.mkdtemp(prefix="ubrenova-sala-")
        cls.base = Base(cls.carpeta)
        cls.hoy = datetime.date.today()
        cli(cls.base.direccion, "demo", "--vacas", "400", "--anios", "1", "--hasta", cls.hoy.isoformat())
        protocolos = tabla(cli(cls.base.direccion, "sql",
                               "SELECT ProtocoloNombre FROM vProtocolos WHERE ProtocoloMastitis = 1 "
                               "AND ProtocoloNombre LIKE '%Pomo%' OR ProtocoloNombre LIKE '%pomo%'").stdout)
        cls.protocolo = protocolos[0]["ProtocoloNombre"] if protocolos else None
        cls.puerto = puerto_libre()
        cls.sala = None
        cls.arrancar()
        opciones = Options()
        opciones.add_argument("--headless=new")
        opciones.add_argument("--no-sandbox")
        opciones.add_argument("--disable-dev-shm-usage")
        opciones.add_argument(f"--window-size={ANCHO},{ALTO}")
        opciones.add_argument(f"--user-data-dir={os.path.join(cls.carpeta, 'perfil')}")
        opciones.add_experimental_option("mobileEmulation",
                                         {"deviceMetrics": {"width": ANCHO, "height": ALTO, "pixelRatio": 3.0}})
        cls.navegador = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=opciones)
        cls.navegador.set_page_load_timeout(30)
        cls.emparejar_navegador("Teléfono de prueba")

    @classmethod
    def tearDownClass(cls):
        cls.navegador.quit()
        cls.detener()
        cls.base.borrar()
        shutil.rmtree(cls.carpeta, ignore_errors=True)

    # --- the server and pairing -------------------------------------------------------------------

    @classmethod
    def arrancar(cls):
        cls.sala = subprocess.Popen([SALA, "--db", cls.base.direccion, "--direccion", "127.0.0.1",
                                     "--puerto", str(cls.puerto)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True)
        cls.origen = f"http://127.0.0.1:{cls.puerto}"
        inicio = time.time()
        lineas = []
        while time.time() - inicio < 30:
            linea = cls.sala.stdout.readline()
            if not linea:
                raise AssertionError("ubrenova-sala terminó: " + cls.sala.stderr.read())
            lineas.append(linea)
            m = re.search(r"(http://\S+/emparejar\?codigo=(\w+))", linea)
            if m:
                cls.direccion_emparejar, cls.codigo_inicial = m.group(1), m.group(2)
                return
        raise AssertionError("ubrenova-sala no mostró la dirección de emparejar: " + "".join(lineas))

    @classmethod
    def detener(cls):
        if cls.sala and cls.sala.poll() is None:
            cls.sala.terminate()
            cls.sala.wait(10)
        if cls.sala:
            cls.sala.stdout.close()
            cls.sala.stderr.close()

    @classmethod
    def emparejar_navegador(cls, nombre):
        n = cls.navegador
        n.get(cls.direccion_emparejar)
        n.find_element(By.ID, "nombre").send_keys(nombre)
        n.find_element(By.ID, "emparejar").click()
        WebDriverWait(n, 10).until(lambda d: d.current_url.rstrip("/") == cls.origen)
        cls.esperar_lista()

    @classmethod
    def esperar_lista(cls):
        WebDriverWait(cls.navegador, 15).until(
            lambda d: d.find_element(By.ID, "titulo").text not in ("Cargando…", ""))

    def token(self):
        return next(c["value"] for c in self.navegador.get_cookies() if c["name"] == "ubrenova_sala")

    def pedir(self, metodo, ruta, cuerpo=None, cabeceras=None, token=None):
        con = http.client.HTTPConnection("127.0.0.1", self.puerto, timeout=30)
        h = dict(cabeceras or {})
        if token:
            h["Cookie"] = "ubrenova_sala=" + token
        con.request(metodo, ruta, body=cuerpo, headers=h)
        r = con.getresponse()
        datos = r.read()
        con.close()
        return r.status, datos

    def marcar(self, datos, token=None, origen=True):
        h = {"Content-Type": "application/json"}
        if origen:
            h["Origin"] = self.origen
        return self.pedir("POST", "/api/aplicado", json.dumps(datos), h, token or self.token())

    # --- what the page shows ----------------------------------------------------------------------

    def lineas_pagina(self):
        # The texts as the page holds them, spaces included (what the browser renders folds them).
        return [tuple(f) for f in self.navegador.execute_script(
            "return Array.from(document.querySelectorAll('#lineas li')).map((li) => "
            "[li.querySelector('.rp').textContent, li.querySelector('.detalle').textContent]);")]

    def lineas_cli(self, fecha, turno, *filtros):
        return [(f["RP"], f["Detalle"]) for f in
                tabla(cli(self.base.direccion, "tratamientos", "--fecha", fecha, "--turno", turno, *filtros).stdout)]

    def abrir(self, fecha, turno):
        self.navegador.get(f"{self.origen}/?fecha={fecha}&turno={turno}")
        dia = datetime.date.fromisoformat(fecha).strftime("%d/%m/%Y")
        WebDriverWait(self.navegador, 15).until(lambda d: dia in d.find_element(By.ID, "titulo").text)

    def filtrar(self, filtro):
        self.navegador.find_element(By.CSS_SELECTOR, f'button[data-filtro="{filtro}"]').click()

    # --- the tests --------------------------------------------------------------------------------

    def test_lista_igual_a_la_de_la_linea_de_comandos(self):
        for intermedio in (0, 1):
            self.base.escribir(f'UPDATE "Estado" SET "EstadoPrefTurnoIntermedio" = {intermedio}')
            time.sleep(1)  # the server hears of the change within a second
            turnos = ["M", "I", "T"] if intermedio else ["M", "T"]
            for atras in (0, 3, 20):
                fecha = (self.hoy - datetime.timedelta(days=atras)).isoformat()
                for turno in turnos:
                    with self.subTest(intermedio=intermedio, fecha=fecha, turno=turno):
                        self.abrir(fecha, turno)
                        esperado = self.lineas_cli(fecha, turno)
                        self.assertEqual(self.lineas_pagina(), esperado)
                        self.filtrar("aplicar")
                        self.assertEqual(self.lineas_pagina(), self.lineas_cli(fecha, turno, "--aplicar"))
                        self.filtrar("verificar")
                        self.assertEqual(self.lineas_pagina(), self.lineas_cli(fecha, turno, "--verificar-alta"))
                        self.filtrar("todos")
        self.base.escribir('UPDATE "Estado" SET "EstadoPrefTurnoIntermedio" = 0')
        # No sideways scrolling at a phone's width.
        ancho = self.navegador.execute_script("return document.documentElement.scrollWidth")
        self.assertLessEqual(ancho, ANCHO)

    def test_turno_actual_y_pasos(self):
        self.navegador.get(self.origen + "/")
        self.esperar_lista()
        ahora = datetime.datetime.now()
        turno = turno_por_reloj(False, ahora)
        nombre = "Mañana" if turno == "M" else "Tarde"
        self.assertIn(ahora.strftime("%d/%m/%Y"), self.navegador.find_element(By.ID, "titulo").text)
        self.assertEqual(self.lineas_pagina(), self.lineas_cli(ahora.date().isoformat(), turno))
        self.navegador.find_element(By.ID, "siguiente").click()
        WebDriverWait(self.navegador, 10).until(lambda d: "turno=" in d.current_url)
        self.assertNotIn(f"turno={turno}&", self.navegador.current_url + "&")
        del nombre

    def test_buscar_por_rp(self):
        fecha = self.hoy.isoformat()
        self.abrir(fecha, "M")
        todas = self.lineas_pagina()
        if not todas:
            self.skipTest("el turno no tiene líneas")
        rp = todas[0][0]
        self.navegador.find_element(By.ID, "buscar").send_keys(rp)
        self.assertTrue(all(rp in l[0] for l in self.lineas_pagina()))
        self.assertIn(todas[0], self.lineas_pagina())

    def test_caso_nuevo_aparece_solo_y_se_marca(self):
        ahora = datetime.datetime.now()
        turno = turno_por_reloj(False, ahora)
        self.navegador.get(self.origen + "/")
        self.esperar_lista()
        self.assertIsNotNone(self.protocolo, "el tambo de demostración no tiene un protocolo de pomos")
        rp = "S" + uuid.uuid4().hex[:6].upper()
        guardado = time.time()
        cli(self.base.direccion, "caso", "--rp", rp, "--fecha", ahora.date().isoformat(), "--turno", turno,
            "--protocolo", self.protocolo, "--cuartos", "DI")
        WebDriverWait(self.navegador, 5, poll_frequency=0.05).until(
            lambda d: d.find_elements(By.CSS_SELECTOR, f'#lineas li[data-rp="{rp}"]'))
        self.assertLess(time.time() - guardado, 2.5)
        # The list is drawn again at every notice: read the line afresh each time.
        fresca = WebDriverWait(self.navegador, 5, ignored_exceptions=(StaleElementReferenceException,))
        linea = f'#lineas li[data-rp="{rp}"]'
        detalle = fresca.until(lambda d: d.find_element(By.CSS_SELECTOR, linea + " .detalle").text)
        self.assertTrue(detalle.startswith("Aplicar (1º)"))
        fresca.until(lambda d: d.find_element(By.CSS_SELECTOR, linea + " button.marca").click() or True)
        WebDriverWait(self.navegador, 5).until(lambda d: "hecho" in d.execute_script(
            "const li = document.querySelector(`#lineas li[data-rp='${arguments[0]}']`);"
            "return li ? li.className : '';", rp))
        aplicados = tabla(cli(self.base.direccion, "sql",
                              "SELECT AplicadoDispositivo, AplicadoTurno FROM Aplicados WHERE AplicadoDetalle "
                              f"LIKE 'Aplicar (1º)%' AND AplicadoMastitisID IN (SELECT MastitisID FROM Mastitis "
                              f"JOIN RPs ON MastitisRPID = RPID WHERE RPRP = '{rp}')").stdout)
        self.assertEqual(aplicados, [{"AplicadoDispositivo": "Teléfono de prueba", "AplicadoTurno": turno}])
        pendientes = tabla(cli(self.base.direccion, "no-aplicados", "--desde", ahora.date().isoformat(),
                               "--hasta", ahora.date().isoformat()).stdout)
        self.assertNotIn(rp, [p["RP"] for p in pendientes])

    def test_sin_emparejar_solo_la_pagina_de_emparejar(self):
        for ruta in ("/", "/api/lista", "/api/eventos", "/api/lista?fecha=2026-01-01&turno=M"):
            with self.subTest(ruta=ruta):
                estado, datos = self.pedir("GET", ruta)
                self.assertIn(estado, (303, 401))
                self.assertNotIn(b"rp", datos.lower().replace(b"emparej", b""))
        estado, _ = self.pedir("GET", "/api/lista", token="falso" + "x" * 40)
        self.assertEqual(estado, 401)
        estado, datos = self.pedir("GET", "/emparejar")
        self.assertEqual(estado, 200)
        self.assertIn("Emparejar este teléfono".encode(), datos)

    def test_codigo_usado_y_origen_ajeno(self):
        antes = self.base.contar("DispositivosSala")
        cuerpo = json.dumps({"codigo": self.codigo_inicial, "nombre": "Intruso"})
        estado, datos = self.pedir("POST", "/api/emparejar", cuerpo,
                                   {"Content-Type": "application/json", "Origin": self.origen})
        self.assertEqual(estado, 403)
        self.assertIn("ya se usó", json.loads(datos)["error"])
        codigo = cli(self.base.direccion, "emparejar-sala").stdout.strip()
        estado, _ = self.pedir("POST", "/api/emparejar", json.dumps({"codigo": codigo, "nombre": "Otro sitio"}),
                               {"Content-Type": "application/json", "Origin": "http://malo.example"})
        self.assertEqual(estado, 403)
        self.assertEqual(self.base.contar("DispositivosSala"), antes)

    def test_marcas_rechazadas(self):
        ahora = datetime.datetime.now()
        turno = turno_por_reloj(False, ahora)
        antes = self.base.contar("Aplicados")
        ayer = (ahora.date() - datetime.timedelta(days=1)).isoformat()
        aplicar_ayer = [f for f in tabla(cli(self.base.direccion, "tratamientos", "--fecha", ayer, "--turno", turno,
                                             "--aplicar").stdout)]
        casos = tabla(cli(self.base.direccion, "sql", "SELECT MAX(MastitisID) AS m FROM Mastitis").stdout)
        caso = int(casos[0]["m"])
        casos_pedidos = [
            ("otro día", {"fecha": ayer, "turno": turno, "caso": caso,
                          "detalle": aplicar_ayer[0]["Detalle"] if aplicar_ayer else "Aplicar (1º) X",
                          "aplicado": True}, 409),
            ("línea inexistente", {"fecha": ahora.date().isoformat(), "turno": turno, "caso": caso,
                                   "detalle": "Aplicar (99º) Nada cuarto DI", "aplicado": True}, 409),
            ("turno desconocido", {"fecha": ahora.date().isoformat(), "turno": "Z", "caso": caso,
                                   "detalle": "Aplicar", "aplicado": True}, 409),
            ("incompleta", {"fecha": "ayer", "turno": turno}, 400),
        ]
        for nombre, datos, esperado in casos_pedidos:
            with self.subTest(nombre):
                estado, respuesta = self.marcar(datos)
                self.assertEqual(estado, esperado, respuesta)
                self.assertTrue(json.loads(respuesta)["error"])
        estado, _ = self.marcar(casos_pedidos[1][1], origen=False)
        self.assertEqual(estado, 403)
        estado, _ = self.marcar(casos_pedidos[1][1], token="falso" + "y" * 40)
        self.assertEqual(estado, 401)
        self.assertEqual(self.base.contar("Aplicados"), antes)

    def test_fecha_o_turno_desconocidos_en_la_direccion(self):
        for consulta, texto in (("fecha=2026-13-40&turno=M", "Fecha inválida"), ("fecha=hoy&turno=M", "Fecha inválida"),
                                ("fecha=2026-01-01&turno=X", "Turno inválido"),
                                ("fecha=2026-01-01&turno=I", "Turno inválido")):
            with self.subTest(consulta):
                estado, datos = self.pedir("GET", "/api/lista?" + consulta, token=self.token())
                self.assertEqual(estado, 400)
                self.assertIn(texto, json.loads(datos)["error"])
                self.navegador.get(f"{self.origen}/?{consulta}")
                WebDriverWait(self.navegador, 10).until(
                    lambda d: texto in d.find_element(By.ID, "mensaje").text)
                self.assertEqual(self.lineas_pagina(), [])

    def test_cuerpo_enorme_y_rafaga(self):
        antes = self.base.contar("Aplicados")
        grande = b"{" + b" " * (10 * 1024 * 1024) + b"}"
        estado, _ = self.marcar_crudo(grande)
        self.assertEqual(estado, 413)
        token = self.token()

        def rafaga(_):
            con = http.client.HTTPConnection("127.0.0.1", self.puerto, timeout=60)
            r = []
            for _ in range(50):
                con.request("GET", "/api/lista", headers={"Cookie": "ubrenova_sala=" + token})
                respuesta = con.getresponse()
                respuesta.read()
                r.append(respuesta.status)
            con.close()
            return r

        with concurrent.futures.ThreadPoolExecutor(20) as hilos:
            estados = [e for r in hilos.map(rafaga, range(20)) for e in r]
        self.assertEqual(len(estados), 1000)
        self.assertIn(429, estados)
        self.assertEqual(set(estados) - {200, 429}, set())
        time.sleep(2)
        estado, _ = self.pedir("GET", "/api/lista", token=self.token())
        self.assertEqual(estado, 200)
        self.assertEqual(self.base.contar("Aplicados"), antes)

    def marcar_crudo(self, cuerpo):
        try:
            return self.pedir("POST", "/api/aplicado", cuerpo,
                              {"Content-Type": "application/json", "Origin": self.origen}, self.token())
        except (ConnectionError, http.client.HTTPException):
            return 413, b""

    def test_z_dispositivo_revocado_y_sin_conexion(self):
        # Another phone, paired through the command line's code, then revoked from the desktop's list.
        codigo = cli(self.base.direccion, "emparejar-sala").stdout.strip()
        estado, _ = self.pedir("POST", "/api/emparejar", json.dumps({"codigo": codigo, "nombre": "Para revocar"}),
                               {"Content-Type": "application/json", "Origin": self.origen})
        self.assertEqual(estado, 200)
        dispositivos = tabla(cli(self.base.direccion, "dispositivos-sala").stdout)
        propio = next(d for d in dispositivos if d["Nombre"] == "Teléfono de prueba")
        cli(self.base.direccion, "revocar-sala", "--id", propio["DispositivoSalaID"])
        WebDriverWait(self.navegador, 10).until(
            lambda d: "no está emparejado" in d.find_element(By.ID, "mensaje").text)
        self.assertEqual(self.lineas_pagina(), [])
        self.navegador.get(self.origen + "/")
        WebDriverWait(self.navegador, 10).until(lambda d: "/emparejar" in d.current_url)
        # Paired again, the page loses its server and says since when.
        type(self).codigo_inicial = cli(self.base.direccion, "emparejar-sala").stdout.strip()
        type(self).direccion_emparejar = f"{self.origen}/emparejar?codigo={self.codigo_inicial}"
        self.emparejar_navegador("Teléfono de prueba 2")
        filas = len(self.lineas_pagina())
        self.detener()
        WebDriverWait(self.navegador, 10).until(
            lambda d: d.find_element(By.ID, "sinConexion").is_displayed())
        texto = self.navegador.find_element(By.ID, "sinConexion").text
        self.assertRegex(texto, r"^Sin conexión desde \d\d:\d\d$")
        self.assertEqual(len(self.lineas_pagina()), filas)
        type(self).arrancar()
        WebDriverWait(self.navegador, 15).until(
            lambda d: not d.find_element(By.ID, "sinConexion").is_displayed())


if __name__ == "__main__":
    unittest.main(verbosity=2)
