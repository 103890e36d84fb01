"""Figures of the parlour page on the reference farm (3,000 cows, 10 years): the first full load in
headless Chromium at a phone's size, from the request to the drawn list; how long a case saved on
another program takes to reach an open page; and the processor time ubrenova-sala takes while 50
paired pages stay open (loopback only). Run with the system's Python (python3-selenium):

    /usr/bin/python3 bench/sala_rendimiento.py [--bin build/bin] [--base /tmp/referencia.db]
"""

import argparse
import datetime
import json
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def puerto_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def navegador(carpeta, n):
    o = Options()
    for a in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=390,844",
              f"--user-data-dir={os.path.join(carpeta, f'perfil{n}')}"):
        o.add_argument(a)
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=o)


def tiempo_cpu(pid):
    with open(f"/proc/{pid}/stat") as f:
        campos = f.read().rsplit(")", 1)[1].split()
    return (int(campos[11]) + int(campos[12])) / os.sysconf("SC_CLK_TCK")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
    p.add_argument("--base")
    p.add_argument("--paginas", type=int, default=50)
    a = p.parse_args()
    cli = os.path.join(a.bin, "ubrenova-cli")
    carpeta = tempfile.mkdtemp(prefix="ubrenova-sala-bench-")
    base = a.base or os.path.join(carpeta, "referencia.db")
    if not os.path.exists(base):
        print("Armando el tambo de referencia (3.000 vacas, 10 años)…", flush=True)
        subprocess.run([cli, "--db", base, "demo", "--vacas", "3000", "--anios", "10"], check=True,
                       stdout=subprocess.DEVNULL)
    puerto = puerto_libre()
    origen = f"http://127.0.0.1:{puerto}"
    sala = subprocess.Popen([os.path.join(a.bin, "ubrenova-sala"), "--db", base, "--direccion", "127.0.0.1",
                             "--puerto", str(puerto)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        codigo = None
        while codigo is None:
            linea = sala.stdout.readline()
            if not linea:
                sys.exit("ubrenova-sala no arrancó")
            m = re.search(r"emparejar\?codigo=(\w+)", linea)
            codigo = m.group(1) if m else None
        n = navegador(carpeta, 0)
        n.get(f"{origen}/emparejar?codigo={codigo}")
        n.find_element(By.ID, "nombre").send_keys("Medición")
        n.find_element(By.ID, "emparejar").click()
        WebDriverWait(n, 30).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#lineas li"))
        token = next(c["value"] for c in n.get_cookies() if c["name"] == "ubrenova_sala")

        # First full load: a new page from its request to its drawn list (the server's list cache is
        # emptied by a change before each load, so the list is computed every time).
        cargas = []
        for i in range(7):
            subprocess.run([cli, "--db", base, "emparejar-sala"], check=True, stdout=subprocess.DEVNULL)
            time.sleep(0.8)
            n.get("about:blank")
            inicio = time.perf_counter()
            n.get(origen + "/")
            WebDriverWait(n, 30, poll_frequency=0.005).until(
                lambda d: d.execute_script("return document.querySelectorAll('#lineas li').length") > 0)
            cargas.append((time.perf_counter() - inicio) * 1000)
        lineas = n.execute_script("return document.querySelectorAll('#lineas li').length")

        # A case saved by another program, to the open page.
        ahora = datetime.datetime.now()
        turno = "M" if ahora.hour < 12 else "T"
        protocolo = subprocess.run([cli, "--db", base, "sql", "SELECT ProtocoloNombre FROM vProtocolos WHERE "
                                    "ProtocoloMastitis = 1 LIMIT 1"], capture_output=True, text=True,
                                   check=True).stdout.splitlines()[1]
        demoras = []
        for i in range(3):
            rp = f"B{int(time.time() * 1000) % 10**8}"
            inicio = time.perf_counter()
            subprocess.run([cli, "--db", base, "caso", "--rp", rp, "--fecha", ahora.date().isoformat(), "--turno",
                            turno, "--protocolo", protocolo, "--cuartos", "DI"], check=True, stdout=subprocess.DEVNULL)
            guardado = time.perf_counter()
            WebDriverWait(n, 10, poll_frequency=0.01).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, f'#lineas li[data-rp="{rp}"]'))
            demoras.append((time.perf_counter() - guardado) * 1000)
            del inicio
        n.quit()

        # 50 open pages: each holds its update stream open, as a phone's page does.
        import http.client
        conexiones = []
        for i in range(a.paginas):
            c = http.client.HTTPConnection("127.0.0.1", puerto, timeout=30)
            c.request("GET", "/api/lista", headers={"Cookie": "ubrenova_sala=" + token})
            c.getresponse().read()
            c.request("GET", "/api/eventos", headers={"Cookie": "ubrenova_sala=" + token})
            r = c.getresponse()
            conexiones.append((c, r))
        time.sleep(1)
        cpu0, t0 = tiempo_cpu(sala.pid), time.perf_counter()
        time.sleep(30)
        cpu1, t1 = tiempo_cpu(sala.pid), time.perf_counter()
        uso = (cpu1 - cpu0) / (t1 - t0) * 100
        for c, _ in conexiones:
            c.close()

        print(json.dumps({
            "lineas_del_turno": lineas,
            "primera_carga_ms_mediana": round(statistics.median(cargas), 1),
            "primera_carga_ms_max": round(max(cargas), 1),
            "caso_a_pagina_ms": [round(d) for d in demoras],
            "paginas_abiertas": a.paginas,
            "cpu_sala_con_paginas_abiertas_pct": round(uso, 2),
        }, ensure_ascii=False, indent=1))
    finally:
        sala.terminate()
        sala.wait(10)
        if not a.base:
            shutil.rmtree(carpeta, ignore_errors=True)


if __name__ == "__main__":
    main()
